// The font table: 32 slots of bitmap fonts (slot 0 the built-in system
// font), their metrics, the FNT file format and the colour upkeep that
// keeps a font's pixels matched to the screen palette.
//
// A font image is kept exactly in FNT file layout: signature (0), palette
// (8, 256 x R G B of 0..63), character table (1356, 256 records of four
// int32: width, height, top, offset), pixel data (5452 on). Glyph pixels
// are drawn straight from the image through a checked copy of the
// character table (`glyphs`), so a lying record can never send a painter
// outside the image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr int kFontSlots = 32;
inline constexpr int kFntPalette = 8;
inline constexpr int kFntCharTable = 1356;
inline constexpr int kFntPixels = 5452;
inline constexpr int kFntRecordBytes = 16;
// The system font: 256 glyphs of 6 x 8, pixels of glyph c at 5452 + 48 c.
inline constexpr int kSystemFontBytes = 0x454C;
inline constexpr int kSystemGlyphBytes = 12288;

// One character as the painters use it. `width` is the low 8 bits of the
// file's width; a character whose record does not fit in the image is
// stored as width 0, height 0 (the font has no such character).
struct Glyph {
  int32_t width = 0, height = 0, top = 0, offset = 0;
};

// Per-font metrics and bookkeeping (`f_i`).
struct FontInfo {
  int32_t average_width = 0;
  int32_t space_width = 0;
  int32_t reserved = 0;  // always 0
  int32_t max_height = 0;
  uint32_t palette_crc = 0;
  uint32_t adapted_crc = 0;
  int32_t file_length = 0;
  char file_name[80] = {};
};

struct Fonts {
  // The image of each slot (null = free); owned by `image`.
  uint8_t* fonts[kFontSlots] = {};
  std::vector<uint8_t> image[kFontSlots];
  FontInfo f_i[kFontSlots];
  Glyph glyphs[kFontSlots][256];
  // Character table of the font most recently selected.
  const Glyph* fnt = nullptr;
};

// Start-up: empty font table, then the system font as font 0.
void init_fonts(Player& p);
void system_font(Player& p);

// Whether the bytes are a font file: its signature, and long enough to
// hold the character table (what load_fnt accepts).
bool is_fnt(const std::vector<uint8_t>& bytes);

// Loads a font file into the lowest free slot 1..31: the slot, or 0 after
// an ignored error (113 no slot, 114 not found, 115 not a font, 118 memory).
int32_t load_fnt(Player& p, std::string_view name);
// The same over a file image already in hand (tests, fuzzing); `name` is
// where adapt_font_to_palette reloads it from.
int32_t load_fnt_image(Player& p, std::vector<uint8_t>&& bytes, std::string_view name);
// Releases font n (1..31); anything else is ignored.
void unload_fnt(Player& p, int32_t n);

// Makes font n's pixels match the current screen palette (reloading its
// file first when they were matched to another palette). Fonts 1..31 only.
void adapt_font_to_palette(Player& p, int n);

// Slot of a font image pointer, or -1 when no slot holds it any more.
int font_slot_of(const Fonts& f, const uint8_t* image);

// Width of a text in font n: the sum of its characters' widths, with
// `space_width` for characters of width 0.
int64_t text_width(const Fonts& f, int n, std::string_view text);

// Checks the character table and computes the metrics and palette checksum
// of the image now in slot n (whose length is image[n].size()).
void adopt_font_image(Fonts& f, int n);

// The checked character table and the metrics (all of FontInfo but the
// checksums and the file name) of a font file image of `length` bytes that
// passed is_fnt: a character whose record does not fit is absent (width 0).
void check_font_table(const uint8_t* img, uint64_t length, Glyph glyphs[256], FontInfo& info);

}  // namespace ornqx
