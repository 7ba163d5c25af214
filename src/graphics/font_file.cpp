// What a font file must be for the player to take it: its signature and
// length, and a character table whose records lie inside the file. Kept
// apart from the font table so that the tools read fonts exactly as the
// player does without linking the rest of it.
#include <algorithm>
#include <cstring>

#include "graphics/fonts.h"

namespace ornqx {

namespace {

constexpr uint8_t kFntSignature[7] = {'f', 'n', 't', 0x1A, 0x0D, 0x0A, 0x00};

// Limits on a character's rows and first row: far beyond any real font,
// small enough that a line of text stays a sane graphic.
constexpr int32_t kMaxGlyphRows = 4096;

int32_t get32(const uint8_t* b) {
  int32_t v;
  std::memcpy(&v, b, 4);
  return v;
}

}  // namespace

bool is_fnt(const std::vector<uint8_t>& img) {
  return img.size() >= static_cast<size_t>(kFntPixels) &&
         std::memcmp(img.data(), kFntSignature, sizeof kFntSignature) == 0;
}

void check_font_table(const uint8_t* img, uint64_t length, Glyph glyphs[256], FontInfo& info) {
  int64_t width_sum = 0;
  int32_t with_width = 0, max_height = 0;
  for (int c = 0; c < 256; c++) {
    const uint8_t* rec = img + kFntCharTable + kFntRecordBytes * c;
    Glyph g{get32(rec) & 0xFF, get32(rec + 4), get32(rec + 8), get32(rec + 12)};
    // A character of width 0 is absent whatever its other fields say.
    const bool sound = g.width > 0 && g.height >= 0 && g.height <= kMaxGlyphRows && g.top >= 0 &&
                       g.top <= kMaxGlyphRows && g.offset >= 0 &&
                       static_cast<uint64_t>(g.offset) + static_cast<uint64_t>(g.width) * g.height <= length;
    if (!sound) g = Glyph{};
    glyphs[c] = g;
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
  info.file_length = static_cast<int32_t>(length);
}

}  // namespace ornqx
