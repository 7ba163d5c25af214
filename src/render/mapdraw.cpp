// Drawing that stays: graphics put into the background or into the
// pixels of a loaded graphic, blocks copied between graphics, and parts of
// the screen copied into a graphic.
#include <algorithm>
#include <cstring>

#include "graphics/store.h"
#include "render/paint.h"
#include "runtime/builtin.h"

namespace ornqx {
namespace {

int32_t code_bound(int32_t file) { return file == 0 ? kFile0Codes : kFileCodes; }

// put_screen of (file, graph): the background cleared, then the graphic
// drawn so that its top-left corner lands on the screen's.
void put_screen_graphic(Player& p, int32_t file, int32_t graph) {
  const uint8_t* g = graphic_lookup(p, file, graph);
  if (!g) return;
  int32_t cx, cy;
  grec::centre(g, cx, cy);
  Screen& s = p.screen;
  std::fill(s.background.begin(), s.background.end(), 0);
  put_sprite(p, file, graph, static_cast<int16_t>(cx), static_cast<int16_t>(cy), 0, 100, 0, -1,
             s.background.data(), s.width, s.height);
}

void put_into_background(Player& p, int32_t file, int32_t graph, int32_t x, int32_t y,
                         int32_t angle, int32_t size, int32_t flags, int32_t region) {
  put_sprite(p, file, graph, x, y, angle, size, flags, region, p.screen.background.data(),
             p.screen.width, p.screen.height);
}

// map_put / map_xput: the destination graphic is checked first; the drawn
// graphic is checked by put_sprite. The destination clips only to its size.
void put_into_graphic(Player& p, int32_t file, int32_t dest, int32_t graph, int32_t x, int32_t y,
                      int32_t angle, int32_t size, int32_t flags) {
  uint8_t* d = graphic_lookup(p, file, dest);
  if (!d) return;
  put_sprite(p, file, graph, x, y, angle, size, flags, -1, grec::pixels(d), grec::width(d),
             grec::height(d));
}

void block_copy(Player& p, int32_t file, int32_t dest, int32_t x, int32_t y, int32_t source,
                int32_t sx, int32_t sy, int32_t w, int32_t h) {
  if (static_cast<uint32_t>(file) > 63u) return raise_error(p, error::bad_graphic_file);
  p.graphics.max_code = code_bound(file);
  if (dest <= 0 || dest >= p.graphics.max_code || source <= 0 || source >= p.graphics.max_code)
    return raise_error(p, error::bad_graphic_code);
  if (!p.graphics.g[file].has_table()) return raise_error(p, error::graphic_file_not_loaded);
  uint8_t* d = const_cast<uint8_t*>(find_graphic(p, file, dest));
  const uint8_t* s = find_graphic(p, file, source);
  if (!d || !s) return raise_error(p, error::graphic_not_found);

  Raster& r = p.paint.r;
  const Raster saved = r;
  r.surface = grec::pixels(d), r.surface_width = grec::width(d), r.surface_height = grec::height(d);
  r.clipx0 = static_cast<int32_t>(std::max<int64_t>(x, 0));
  r.clipx1 = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + w, r.surface_width));
  r.clipy0 = static_cast<int32_t>(std::max<int64_t>(y, 0));
  r.clipy1 = static_cast<int32_t>(std::min<int64_t>(int64_t{y} + h, r.surface_height));
  if (r.clipx0 < r.clipx1 && r.clipy0 < r.clipy1) {
    const int32_t sw = grec::width(s), sh = grec::height(s);
    const int64_t x0 = int64_t{x} - sx, y0 = int64_t{y} - sy;
    const uint8_t* pixels = source_pixels(p, s, r.surface, r.surface_width, r.surface_height);
    if (x0 >= r.clipx0 && x0 + sw <= r.clipx1 && y0 >= r.clipy0 && y0 + sh <= r.clipy1)
      raster_whole(r, pixels, static_cast<int32_t>(x0), static_cast<int32_t>(y0), sw, sh, 0);
    else if (x0 < r.clipx1 && y0 < r.clipy1 && x0 + sw > r.clipx0 && y0 + sh > r.clipy0)
      raster_clipped(r, pixels, static_cast<int32_t>(x0), static_cast<int32_t>(y0), sw, sh, 0);
  }
  r.surface = saved.surface, r.surface_width = saved.surface_width, r.surface_height = saved.surface_height;
  r.clipx0 = saved.clipx0, r.clipx1 = saved.clipx1, r.clipy0 = saved.clipy0, r.clipy1 = saved.clipy1;
}

void copy_screen_into(Player& p, int32_t region, int32_t file, int32_t graph, int32_t x, int32_t y,
                      int32_t w, int32_t h) {
  if (static_cast<uint32_t>(region) > 31u) return raise_error(p, error::bad_region);
  uint8_t* g = graphic_lookup(p, file, graph);
  if (!g) return;
  const int32_t gw = grec::width(g), gh = grec::height(g);
  x = std::max(x, 0), y = std::max(y, 0);
  const int64_t tw = std::min<int64_t>(w, int64_t{gw} - x), th = std::min<int64_t>(h, int64_t{gh} - y);
  // The region is read only where it lies on the current screen (a region
  // keeps its size when the screen shrinks).
  const Screen& s = p.screen;
  const Region& reg = s.region[region];
  const int64_t rx0 = std::max(reg.x0, 0), rx1 = std::min(reg.x1, s.width);
  const int64_t ry0 = std::max(reg.y0, 0), ry1 = std::min(reg.y1, s.height);
  if (tw <= 0 || th <= 0 || rx1 <= rx0 || ry1 <= ry0) return;
  const int64_t xs = (rx1 - rx0) * 256 / tw, ys = (ry1 - ry0) * 256 / th;
  uint8_t* pixels = grec::pixels(g);
  const uint8_t* screen = s.composition.data();
  for (int64_t r = 0; r < th; ++r) {
    const uint8_t* src = screen + (ry0 + (r * ys >> 8)) * s.width + rx0;
    uint8_t* dst = pixels + (y + r) * gw + x;
    for (int64_t c = 0; c < tw; ++c) dst[c] = src[c * xs >> 8];
  }
}

}  // namespace

namespace builtin {

void put(Player& p) {
  put_into_background(p, arg(p, 4, 0), arg(p, 4, 1), arg(p, 4, 2), arg(p, 4, 3), 0, 100, 0, 0);
  ret(p, 4, arg(p, 4, 0));
}

void xput(Player& p) {
  put_into_background(p, arg(p, 8, 0), arg(p, 8, 1), arg(p, 8, 2), arg(p, 8, 3), arg(p, 8, 4),
                      arg(p, 8, 5), arg(p, 8, 6), arg(p, 8, 7));
  ret(p, 8, arg(p, 8, 0));
}

void put_screen(Player& p) {
  put_screen_graphic(p, arg(p, 2, 0), arg(p, 2, 1));
  ret(p, 2, arg(p, 2, 0));
}

void clear_screen(Player& p) {
  std::fill(p.screen.background.begin(), p.screen.background.end(), 0);
  ret(p, 0, 0);
}

// A MAP or PCX picture becomes the background through a run-time graphic
// that lives only for the call. A failed load still draws code 0, which
// raises its own error.
void load_screen(Player& p) {
  char scratch[2];
  const int32_t code = ornqx::load_map(p, text_arg(p, arg(p, 1, 0), scratch));
  put_screen_graphic(p, 0, code);
  unload_runtime_graphic(p, code);
  ret(p, 1, 0);
}

void map_put(Player& p) {
  put_into_graphic(p, arg(p, 5, 0), arg(p, 5, 1), arg(p, 5, 2), arg(p, 5, 3), arg(p, 5, 4), 0, 100, 0);
  ret(p, 5, arg(p, 5, 0));
}

void map_xput(Player& p) {
  put_into_graphic(p, arg(p, 8, 0), arg(p, 8, 1), arg(p, 8, 2), arg(p, 8, 3), arg(p, 8, 4),
                   arg(p, 8, 5), arg(p, 8, 6), arg(p, 8, 7));
  ret(p, 8, arg(p, 8, 0));
}

void map_block_copy(Player& p) {
  block_copy(p, arg(p, 9, 0), arg(p, 9, 1), arg(p, 9, 2), arg(p, 9, 3), arg(p, 9, 4),
             arg(p, 9, 5), arg(p, 9, 6), arg(p, 9, 7), arg(p, 9, 8));
  ret(p, 9, arg(p, 9, 0));
}

void screen_copy(Player& p) {
  copy_screen_into(p, arg(p, 7, 0), arg(p, 7, 1), arg(p, 7, 2), arg(p, 7, 3), arg(p, 7, 4),
                   arg(p, 7, 5), arg(p, 7, 6));
  ret(p, 7, arg(p, 7, 0));
}

}  // namespace builtin
}  // namespace ornqx
