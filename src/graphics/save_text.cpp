// Text graphics: a text rendered with a font into a new run-time graphic.
#include <algorithm>

#include "graphics/fonts.h"
#include "graphics/save.h"
#include "graphics/store.h"
#include "runtime/builtin.h"

namespace ornqx {

namespace {

// Copies one character into a graphic at column x, row y; 0 bytes leave the
// destination as it was. Rows beyond the graphic's height are cut.
void draw_glyph_into_map(uint8_t* dst, int32_t dst_w, int32_t dst_h, const uint8_t* src, int64_t x, int64_t y,
           int32_t w, int32_t h) {
  const int64_t rows = std::min<int64_t>(h, dst_h - y);
  for (int64_t r = 0; r < rows; r++) {
    uint8_t* d = dst + (y + r) * dst_w + x;
    const uint8_t* s = src + r * w;
    for (int32_t k = 0; k < w; k++) {
      if (s[k]) d[k] = s[k];
    }
  }
}

}  // namespace

int32_t write_in_map(Player& p, int32_t font, std::string_view text, int32_t alignment) {
  Fonts& f = p.fonts;
  if (static_cast<uint32_t>(font) >= kFontSlots || !f.fonts[font]) {
    raise_error(p, error::bad_font);
    return font;
  }
  if (static_cast<uint32_t>(alignment) > 8) {
    raise_error(p, error::bad_text_alignment);
    return font;
  }
  adapt_font_to_palette(p, font);
  f.fnt = f.glyphs[font];
  const Glyph* g = f.glyphs[font];
  const int32_t space = f.f_i[font].space_width;
  // A graphic is at least one pixel each way: an empty text (or a font
  // without rows) makes a transparent graphic of one column or row.
  const int64_t W = std::max<int64_t>(text_width(f, font, text), 1);
  const int64_t H = std::max<int64_t>(f.f_i[font].max_height, 1);
  if (W > kMaxGraphicSide || H > kMaxGraphicSide) {
    raise_error(p, error::no_memory);
    return font;
  }
  uint8_t* record = nullptr;
  const int32_t code = new_runtime_graphic(p, static_cast<int32_t>(W), static_cast<int32_t>(H), 1, &record);
  if (!code) return font;
  const int32_t cx = alignment % 3 == 0 ? 0 : alignment % 3 == 1 ? static_cast<int32_t>(W / 2) : static_cast<int32_t>(W - 1);
  const int32_t cy = alignment / 3 == 0 ? 0 : alignment / 3 == 1 ? static_cast<int32_t>(H / 2) : static_cast<int32_t>(H - 1);
  grec::set16(record, kRecordHeader, static_cast<uint16_t>(cx));
  grec::set16(record, kRecordHeader + 2, static_cast<uint16_t>(cy));
  uint8_t* pixels = grec::pixels(record);
  const uint8_t* image = f.fonts[font];
  int64_t x = 0;
  for (unsigned char c : text) {
    const Glyph& gl = g[c];
    if (x + gl.width > W) break;
    if (gl.width == 0) {
      x += space;
      continue;
    }
    if (gl.top < H) draw_glyph_into_map(pixels, static_cast<int32_t>(W), static_cast<int32_t>(H), image + gl.offset, x, gl.top, gl.width, gl.height);
    x += gl.width;
  }
  return code;
}

namespace builtin {

void write_in_map(Player& p) {
  char scratch[2];
  std::string_view text = text_arg(p, arg(p, 3, 1), scratch);
  ret(p, 3, ornqx::write_in_map(p, arg(p, 3, 0), text, arg(p, 3, 2)));
}

}  // namespace builtin

}  // namespace ornqx
