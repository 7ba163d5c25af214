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

int32_t get32(const uint8_t* b) {
  int32_t v;
  std::memcpy(&v, b, 4);
  return v;
}
void put32(uint8_t* b, int32_t v) { std::memcpy(b, &v, 4); }

// Limits on a character's rows and first row: far beyond any real font,
// small enough that a line of text stays a sane graphic.
constexpr int32_t kMaxGlyphRows = 4096;

}  // namespace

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
  for (int i = 0; i < kSystemGlyphBytes; i++) {
    img[kFntPixels + i] = (bits[i >> 3] >> (7 - (i & 7))) & 1;
  }
  for (int c = 0; c < 256; c++) {
    uint8_t* rec = img + kFntCharTable + kFntRecordBytes * c;
    put32(rec, 6);
    put32(rec + 4, 8);
    put32(rec + 8, 0);
    put32(rec + 12, kFntPixels + 48 * c);
    f.glyphs[0][c] = Glyph{6, 8, 0, kFntPixels + 48 * c};
  }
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

void adopt_font_image(Fonts& f, int n) {
  const std::vector<uint8_t>& img = f.image[n];
  const uint64_t length = img.size();
  FontInfo& info = f.f_i[n];
  int64_t width_sum = 0;
  int32_t with_width = 0, max_height = 0;
  for (int c = 0; c < 256; c++) {
    const uint8_t* rec = img.data() + kFntCharTable + kFntRecordBytes * c;
    Glyph g{get32(rec) & 0xFF, get32(rec + 4), get32(rec + 8), get32(rec + 12)};
    // A character of width 0 is absent whatever its other fields say.
    const bool sound = g.width > 0 && g.height >= 0 && g.height <= kMaxGlyphRows && g.top >= 0 &&
                       g.top <= kMaxGlyphRows && g.offset >= 0 &&
                       static_cast<uint64_t>(g.offset) + static_cast<uint64_t>(g.width) * g.height <= length;
    if (!sound) g = Glyph{};
    f.glyphs[n][c] = g;
    if (g.width > 0) {
      width_sum += g.width;
      with_width++;
    }
    if (g.height != 0) max_height = std::max(max_height, g.top + g.height);
  }
  // A font without any character of some width has no average: 0.
  info.average_width = with_width ? static_cast<int32_t>(width_sum / with_width) : 0;
  info.space_width = info.average_width / 2;
  info.reserved = 0;
  info.max_height = max_height;
  info.palette_crc = palette_crc(img.data() + kFntPalette);
  info.file_length = static_cast<int32_t>(length);
  f.fonts[n] = f.image[n].data();
}

int font_slot_of(const Fonts& f, const uint8_t* image) {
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
  for (unsigned char c : text) w += g[c].width ? g[c].width : space;
  return w;
}

}  // namespace ornqx
