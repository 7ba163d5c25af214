// Rendering a TrueType (or any FreeType-readable) font into FNT characters.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "code_page.h"
#include "fnt.h"

namespace mkres {

namespace {

// Renders the Unicode character `character` into `g` (monochrome: every
// covered pixel is ink). Characters the font lacks stay width 0.
void render(FT_Face face, char32_t character, uint8_t ink, int ascender, FontGlyph& g) {
  if (!character || !FT_Get_Char_Index(face, character)) return;
  if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) return;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const int advance = static_cast<int>(slot->advance.x >> 6);
  const int left = std::max(0, static_cast<int>(slot->bitmap_left));
  g.width = std::clamp(std::max(advance, left + static_cast<int>(bm.width)), 1, 255);
  if (bm.rows == 0 || bm.width == 0) return;  // a blank such as the space: advance only
  // Rows above the line top (accents of tall fonts) are cut.
  const int top = ascender - slot->bitmap_top;
  const int skip = top < 0 ? -top : 0;
  g.top = std::max(top, 0);
  g.height = static_cast<int>(bm.rows) - skip;
  if (g.height <= 0) {
    g.height = 0;
    return;
  }
  g.pixels.assign(static_cast<size_t>(g.width) * g.height, 0);
  for (int y = 0; y < g.height; y++) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y + skip) * bm.pitch;
    for (int x = 0; x < static_cast<int>(bm.width) && left + x < g.width; x++) {
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
      if (on) g.pixels[static_cast<size_t>(y) * g.width + left + x] = ink;
    }
  }
  if (std::find(g.pixels.begin(), g.pixels.end(), ink) == g.pixels.end()) {
    g.height = g.top = 0;  // blank after all: advance only
    g.pixels.clear();
  }
}

}  // namespace

bool render_ttf_font(const std::string& path, int size, uint8_t ink, int first, int last, Font& font,
                     std::string& error) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    error = "FreeType does not start";
    return false;
  }
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    error = "cannot read the font " + path;
    return false;
  }
  bool ok = !FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  if (!ok) {
    error = "the font has no size " + std::to_string(size);
  } else {
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    // Codes are those of the game's code page, as programs' texts are.
    for (int c = std::max(first, 0); c <= std::min(last, 255); c++)
      render(face, cp437::character_of(static_cast<uint8_t>(c)), ink, ascender, font[c]);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

}  // namespace mkres
