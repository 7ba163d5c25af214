// mkres fonts: FNT font files from a grid picture or a TrueType font, and
// back to a picture sheet.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mkres.h"

namespace mkres {

// One character: `width` x `height` palette indices (0 transparent), drawn
// `top` rows below the top of the text line. Width 0 = no such character.
struct FontGlyph {
  int32_t width = 0, height = 0, top = 0;
  std::vector<uint8_t> pixels;
};
using Font = std::array<FontGlyph, 256>;

// The FNT file image: signature, palette, character table, then the pixels
// of every character in code order.
std::vector<uint8_t> fnt_bytes(const Font& font, const Palette& pal);
// Reads one back; false with a message when the bytes are no FNT file or a
// character's pixels lie outside them.
bool parse_fnt(const std::vector<uint8_t>& bytes, Font& font, Palette& pal, std::string& error);

// A font from a picture of 16 x 16 equal cells, character c in row c / 16,
// column c % 16. A character is its cell trimmed to its ink: width up to the
// last column with ink plus `spacing` blank columns, top and height from the
// first and last rows with ink. Cells without ink have no character (the
// space then advances by the font's space width).
bool font_from_grid(const Graphic& sheet, int spacing, Font& font, std::string& error);
// The sheet of a font: 16 x 16 cells of the widest character by the line
// height, each character at its top.
Graphic grid_from_font(const Font& font);

// Renders characters first..last of a FreeType-readable font file at `size`
// pixels, every covered pixel in colour `ink`; codes are those of code page
// 437, the game's character set (code 0x82 is 'é'). A
// character is as wide as its advance; characters the font lacks stay
// width 0.
bool render_ttf_font(const std::string& path, int size, uint8_t ink, int first, int last, Font& font,
                     std::string& error);

int cmd_fnt(const std::vector<std::string>& args);
int cmd_fnt_ttf(const std::vector<std::string>& args);
int cmd_fnt_png(const std::vector<std::string>& args);

}  // namespace mkres
