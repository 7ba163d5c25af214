// mkres: writers and readers of the player's graphic resource files (MAP,
// FPG, PAL) and of indexed PNG pictures, for fixtures, tests and users.
//
// The writers know nothing of the player's loaders: they lay the files out
// byte by byte from the format description, so that tests built on them
// check the loaders against an independent writer.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mkres {

// 256 colours, R, G, B each 0..63 (the files' 6-bit components).
using Palette = std::array<uint8_t, 768>;

struct Point {
  int16_t x = 0, y = 0;
};

// One graphic: row-major palette indices (0 is transparent), control
// points (point 0 is the centre), and what an FPG record carries besides.
struct Graphic {
  int32_t code = 1;
  std::string description;  // up to 32 bytes kept
  std::string filename;     // up to 12 bytes kept
  int32_t width = 0, height = 0;
  std::vector<Point> points;
  std::vector<uint8_t> pixels;
};

// A graphic of w x h filled with `colour`.
Graphic solid(int32_t w, int32_t h, uint8_t colour);
// A palette for fixtures: colour 0 black, then a 6 x 6 x 6 colour cube, then
// a grey ramp.
Palette test_palette();

// File images.
std::vector<uint8_t> map_bytes(const Graphic& g, const Palette& pal);
std::vector<uint8_t> fpg_bytes(const std::vector<Graphic>& graphics, const Palette& pal);
std::vector<uint8_t> pal_bytes(const Palette& pal);

// Reading them back; false with a message in `error` when the bytes are not
// such a file or do not hold what they claim.
bool parse_map(const std::vector<uint8_t>& bytes, Graphic& g, Palette& pal, std::string& error);
bool parse_fpg(const std::vector<uint8_t>& bytes, std::vector<Graphic>& graphics, Palette& pal,
               std::string& error);
bool parse_pal(const std::vector<uint8_t>& bytes, Palette& pal, std::string& error);

// A true-colour picture: row-major R, G, B, A bytes (8 bits each), and the
// control points its PNG carried.
struct TrueColourPicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::vector<Point> points;
};

// Indexed PNG pictures (bit depth 1..8). Components are taken as 8-bit and
// kept as their top 6 bits; written back as 6-bit x 4. Control points travel
// in a text chunk "ornqx-points" ("x,y x,y ...").
// With `true_colour`, a PNG of any other colour type is read into it
// instead (`g` then stays empty, width 0); without, it is refused.
bool read_png(const std::string& path, Graphic& g, Palette& pal, std::string& error,
              TrueColourPicture* true_colour = nullptr);
bool write_png(const std::string& path, const Graphic& g, const Palette& pal, std::string& error);

// Remaps a graphic drawn with palette `from` to the nearest colours of `to`
// (0 stays 0 and no other index becomes 0).
void remap(Graphic& g, const Palette& from, const Palette& to);
// The colour 1..255 of `pal` nearest to the 6-bit colour r, g, b (colour 0,
// the transparent one, is never chosen); the first of equally near ones.
uint8_t nearest_colour(const Palette& pal, int r, int g, int b);

bool read_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace mkres
