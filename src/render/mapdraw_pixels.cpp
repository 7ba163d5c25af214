// Single pixels of the background and of graphics, and remapping a
// graphic's colours through a table in the program's memory.
#include "graphics/store.h"
#include "runtime/builtin.h"

namespace ornqx::builtin {

// A point outside the screen is ignored without an error, and x is returned either way. Only the
// low byte of the colour is kept, so 257 writes 1.
void put_pixel(Player& p) {
  const int32_t x = arg(p, 3, 0), y = arg(p, 3, 1);
  Screen& s = p.screen;
  if (x >= 0 && x < s.width && y >= 0 && y < s.height)
    s.background[static_cast<size_t>(y) * s.width + x] = static_cast<uint8_t>(arg(p, 3, 2));
  ret(p, 3, x);
}

// Reads the background, not the composed frame, so sprites painted this frame are not seen.
// Outside the screen the result is 0, the same as a real pixel of colour 0.
void get_pixel(Player& p) {
  const int32_t x = arg(p, 2, 0), y = arg(p, 2, 1);
  const Screen& s = p.screen;
  int32_t colour = 0;
  if (x >= 0 && x < s.width && y >= 0 && y < s.height)
    colour = s.background[static_cast<size_t>(y) * s.width + x];
  ret(p, 2, colour);
}

void map_put_pixel(Player& p) {
  const int32_t x = arg(p, 5, 2), y = arg(p, 5, 3);
  if (uint8_t* g = graphic_lookup(p, arg(p, 5, 0), arg(p, 5, 1))) {
    if (x >= 0 && x < grec::width(g) && y >= 0 && y < grec::height(g))
      grec::pixels(g)[static_cast<size_t>(y) * grec::width(g) + x] = static_cast<uint8_t>(arg(p, 5, 4));
  }
  ret(p, 5, arg(p, 5, 0));
}

// A result of 0 is ambiguous: no graphic, a point outside it, or a pixel of colour 0.
void map_get_pixel(Player& p) {
  const int32_t x = arg(p, 4, 2), y = arg(p, 4, 3);
  int32_t colour = 0;
  if (const uint8_t* g = graphic_lookup(p, arg(p, 4, 0), arg(p, 4, 1))) {
    if (x >= 0 && x < grec::width(g) && y >= 0 && y < grec::height(g))
      colour = grec::pixels(g)[static_cast<size_t>(y) * grec::width(g) + x];
  }
  ret(p, 4, colour);
}

// Every pixel v becomes the low byte of word table + v, colour 0 included.
void convert_palette(Player& p) {
  const int32_t table = arg(p, 3, 2);
  // Tested before the graphic is looked up, so a refused table changes no pixel. The end is
  // computed in 64 bits because table + 256 could overflow int32_t.
  if (!address_allowed(p, table) || !address_allowed(p, int64_t{table} + 256) || !range_allowed(p, table, 256)) {
    raise_error(p, error::bad_graphic_for_operation);
    return ret(p, 3, arg(p, 3, 0));
  }
  if (uint8_t* g = graphic_lookup(p, arg(p, 3, 0), arg(p, 3, 1))) {
    uint8_t map[256];
    // A word of 511 maps to 255.
    for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(p.vm.mem[table + i]);
    uint8_t* px = grec::pixels(g);
    // Widened before multiplying, so a large graphic's pixel count does not overflow 32 bits.
    const size_t n = static_cast<size_t>(grec::width(g)) * static_cast<size_t>(grec::height(g));
    for (size_t i = 0; i < n; ++i) px[i] = map[px[i]];
  }
  ret(p, 3, arg(p, 3, 0));
}

}  // namespace ornqx::builtin
