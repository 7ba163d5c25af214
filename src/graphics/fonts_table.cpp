// The font table: start-up, the system font, and the checked character
// table and metrics of every image that enters a slot.
#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/data/system_font.h"
#include "graphics/fonts.h"
#include "render/palette.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

void put32(uint8_t* b, int32_t v) { std::memcpy(b, &v, 4); }

}  // namespace

// Leaves each slot empty. The raw pointer in fonts[n] is dropped before the image vector that may
// own its bytes, and shrink_to_fit asks for the memory itself back, which clear alone would keep.
void init_fonts(Player& p) {
  Fonts& f = p.fonts;
  for (int n = 0; n < kFontSlots; n++) {
    f.fonts[n] = nullptr;
    f.image[n].clear();
    f.image[n].shrink_to_fit();
    f.f_i[n] = FontInfo{};
    std::fill(std::begin(f.glyphs[n]), std::end(f.glyphs[n]), Glyph{});
  }
  f.fnt = nullptr;
}

void system_font(Player& p) {
  Fonts& f = p.fonts;
  try {
    f.image[0].assign(kSystemFontBytes, 0);
  } catch (const std::bad_alloc&) {
    raise_fatal(p, error::start_no_memory);
  }
  uint8_t* img = f.image[0].data();
  const uint8_t* bits = system_font_bitmap;
  // Unpacks one bit into one byte, highest bit first: pixel 10 comes from byte 1, shifted right by
  // 5.
  for (int i = 0; i < kSystemGlyphBytes; i++) {
    img[kFntPixels + i] = (bits[i >> 3] >> (7 - (i & 7))) & 1;
  }
  for (int c = 0; c < 256; c++) {
    uint8_t* rec = img + kFntCharTable + kFntRecordBytes * c;
    put32(rec, 6);
    put32(rec + 4, 8);
    put32(rec + 8, 0);
    // A glyph takes 6 x 8 = 48 bytes, so character 65 starts 3120 bytes after kFntPixels. The
    // record in the image and the Glyph entry must hold the same numbers.
    put32(rec + 12, kFntPixels + 48 * c);
    f.glyphs[0][c] = Glyph{6, 8, 0, kFntPixels + 48 * c};
  }
  // This pointer and the palette's pixel span point into image[0], so that vector must not be
  // reallocated while they are in use.
  f.fonts[0] = img;
  // The palette recolours these pixels to its darkest and brightest
  // colours whenever it changes.
  p.palette.system_font_pixels = {img + kFntPixels, static_cast<size_t>(kSystemGlyphBytes)};
  f.f_i[0] = FontInfo{};
  f.f_i[0].average_width = 6;
  f.f_i[0].space_width = 3;
  f.f_i[0].max_height = 8;
  f.f_i[0].file_length = kSystemFontBytes;
}

// Expects image[n] to hold the file's bytes already. fonts[n] is set last, once the character
// table has been checked and the palette checksum stored.
void adopt_font_image(Fonts& f, int n) {
  const std::vector<uint8_t>& img = f.image[n];
  FontInfo& info = f.f_i[n];
  check_font_table(img.data(), img.size(), f.glyphs[n], info);
  info.palette_crc = palette_crc(img.data() + kFntPalette);
  f.fonts[n] = f.image[n].data();
}

int font_slot_of(const Fonts& f, const uint8_t* image) {
  // Empty slots hold null, so a null image would otherwise match the first of them.
  if (!image) return -1;
  for (int n = 0; n < kFontSlots; n++) {
    if (f.fonts[n] == image) return n;
  }
  return -1;
}

int64_t text_width(const Fonts& f, int n, std::string_view text) {
  const Glyph* g = f.glyphs[n];
  const int64_t space = f.f_i[n].space_width;
  int64_t w = 0;
  // A character without a glyph advances by space_width: widths 6, 0 and 6 with a space of 3 give
  // 15. The unsigned char keeps bytes above 127 from becoming negative indexes.
  for (unsigned char c : text) w += g[c].width ? g[c].width : space;
  return w;
}

}  // namespace ornqx
