// The FNT layout, written byte by byte from the format description.
#include <algorithm>
#include <cstring>

#include "fnt.h"

namespace mkres {

namespace {
// Converts a 256-character font between memory, its FNT byte image and a picture of 16 x 16 cells.
// fnt_bytes and parse_fnt mirror each other: a header with the palette, a table of 16 bytes a
// character from kTable, then from kPixels the pixel runs the table points at. font_from_grid
// trims each cell to its inked rows and columns, and grid_from_font paints the characters back
// into equal cells. A width of 0 marks an absent character, whose pixels are skipped both ways.
constexpr int kTable = 1356, kPixels = 5452;
void put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
int32_t get32(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
}  // namespace

std::vector<uint8_t> fnt_bytes(const Font& font, const Palette& pal) {
  std::vector<uint8_t> b(kPixels, 0);
  const uint8_t sig[7] = {'f', 'n', 't', 0x1A, 0x0D, 0x0A, 0x00};
  std::memcpy(b.data(), sig, 7);
  std::memcpy(b.data() + 8, pal.data(), 768);
  for (int c = 0; c < 256; c++) {
    const FontGlyph& g = font[c];
    if (g.width <= 0) continue;
    // Character 65 has its entry at 1356 + 16 x 65 = 2396; the last entry ends at 5452, where the
    // pixels start.
    const size_t at = kTable + 16 * static_cast<size_t>(c);
    put32(b, at, g.width);
    put32(b, at + 4, g.height);
    put32(b, at + 8, g.top);
    // The offset is the size before the insert, so it must be stored before the pixels are
    // appended.
    put32(b, at + 12, static_cast<int32_t>(b.size()));
    b.insert(b.end(), g.pixels.begin(), g.pixels.end());
  }
  return b;
}

bool parse_fnt(const std::vector<uint8_t>& bytes, Font& font, Palette& pal, std::string& error) {
  // The seventh byte compared is the literal's own closing zero. The size check covers the whole
  // table, so the table reads below stay inside the bytes.
  if (bytes.size() < static_cast<size_t>(kPixels) || std::memcmp(bytes.data(), "fnt\x1a\x0d\x0a", 7) != 0) {
    error = "not an FNT file";
    return false;
  }
  std::memcpy(pal.data(), bytes.data() + 8, 768);
  for (int c = 0; c < 256; c++) {
    const size_t at = kTable + 16 * static_cast<size_t>(c);
    FontGlyph g;
    g.width = get32(bytes, at) & 0xFF;
    g.height = get32(bytes, at + 4);
    g.top = get32(bytes, at + 8);
    // Kept in 64 bits so that adding n cannot overflow before the comparison with the size.
    const int64_t offset = get32(bytes, at + 12);
    if (g.width > 0) {
      const int64_t n = int64_t{g.width} * g.height;
      if (g.height < 0 || g.top < 0 || offset < 0 || offset + n > static_cast<int64_t>(bytes.size())) {
        error = "character " + std::to_string(c) + " lies outside the file";
        return false;
      }
      g.pixels.assign(bytes.begin() + offset, bytes.begin() + offset + n);
    }
    font[c] = std::move(g);
  }
  return true;
}

bool font_from_grid(const Graphic& sheet, int spacing, Font& font, std::string& error) {
  if (sheet.width % 16 || sheet.height % 16 || sheet.width == 0 || sheet.height == 0) {
    error = "the picture must be 16 x 16 equal cells (its sides multiples of 16)";
    return false;
  }
  const int cw = sheet.width / 16, ch = sheet.height / 16;
  for (int c = 0; c < 256; c++) {
    const int x0 = c % 16 * cw, y0 = c / 16 * ch;
    auto at = [&](int x, int y) { return sheet.pixels[static_cast<size_t>(y0 + y) * sheet.width + x0 + x]; };
    int right = -1, first = -1, last = -1;
    for (int y = 0; y < ch; y++)
      for (int x = 0; x < cw; x++)
        if (at(x, y)) {
          right = std::max(right, x);
          if (first < 0) first = y;
          last = y;
        }
    FontGlyph g;
    if (right >= 0) {
      // With spacing 1, ink in columns 0 to 4 and rows 2 to 8 gives width 6, top 2 and height 7.
      // The cap matches the single byte of width that parse_fnt keeps.
      g.width = std::min(right + 1 + spacing, 255);
      g.top = first;
      g.height = last - first + 1;
      for (int y = first; y <= last; y++)
        for (int x = 0; x < g.width; x++) g.pixels.push_back(x < cw ? at(x, y) : 0);
    }
    font[c] = std::move(g);
  }
  return true;
}

Graphic grid_from_font(const Font& font) {
  // Starting at 1 gives a font without characters a 16 x 16 sheet, which font_from_grid still
  // accepts.
  int cw = 1, ch = 1;
  for (const FontGlyph& g : font) {
    if (g.width <= 0) continue;
    cw = std::max(cw, g.width);
    ch = std::max(ch, g.top + g.height);
  }
  Graphic sheet;
  sheet.width = 16 * cw;
  sheet.height = 16 * ch;
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
  for (int c = 0; c < 256; c++) {
    const FontGlyph& g = font[c];
    for (int y = 0; y < g.height && g.width > 0; y++)
      for (int x = 0; x < g.width; x++)
        sheet.pixels[static_cast<size_t>(c / 16 * ch + g.top + y) * sheet.width + c % 16 * cw + x] =
            g.pixels[static_cast<size_t>(y) * g.width + x];
  }
  return sheet;
}

}  // namespace mkres
