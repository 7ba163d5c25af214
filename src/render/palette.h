// The palette: `rgb` (the program's colours, 6-bit components), its
// faded copy `dac` that is shown, fades, and the colour tables built from
// the palette (translucency `ghost`, colour distances `squared_distance`, the colour
// cubes used to find nearest colours quickly).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace ornqx {

struct Player;

// One colour of the cube search: components x 4 and the next colour in the
// same cube's list (-1 ends the list).
struct ColourPoint {
  int16_t r = 0, g = 0, b = 0;
  int16_t next = -1;
};


struct Palette {
  uint8_t rgb[768] = {};
  uint8_t dac[768] = {};
  uint8_t dac4[768] = {};       // rgb x 4, rebuilt with the translucency table
  uint32_t checksum = 0;
  bool adopted_from_file = false;  // a palette has been adopted from a file
  bool forced = false;  // a forced palette is in effect
  bool fade_in_wanted = false;      // a loader asks for the new palette to fade in
  // Fade targets (amount subtracted from each component), current offsets, speed.
  int32_t fade_target_r = 0, fade_target_g = 0, fade_target_b = 0;
  int32_t fade_speed = 8;
  int32_t fade_now_r = 64, fade_now_g = 64, fade_now_b = 64;
  uint8_t system_font_ink = 1;          // the system font's ink colour
  std::vector<uint8_t> ghost_storage;  // 0x10200 bytes; ghost = ghost_storage + 0x200
  uint8_t* ghost = nullptr;
  bool ghost_outdated = false;  // the palette changed since the table was built
  std::vector<int32_t> squared_distance;           // 64 x 64 squared distances
  // Colour cubes: 512 list heads (-1 = empty) and one point per colour.
  int16_t cube_heads[512] = {};
  ColourPoint cube_points[256] = {};
  // Result and best distance of the colour searches.
  uint8_t find_col = 0;
  int32_t find_min = 0;
  // For each cube, the colours the translucency search examines for
  // averages inside it, in the order it examines them (built on demand
  // while the table is made; the storage is kept between palettes).
  int32_t cube_first[512] = {}, cube_count[512] = {};
  std::vector<int16_t> candidate_r, candidate_g, candidate_b;  // components 0..63
  std::vector<uint8_t> candidate_colour;
  // The system font's glyph pixels (font 0, 256 glyphs of 6 x 8 one after
  // another), registered by the font subsystem when it builds font 0 so
  // that a new palette can recolour them; empty until then.
  std::span<uint8_t> system_font_pixels;
};

// The built-in default palette (768 bytes of 6-bit components).
extern const uint8_t system_dac[768];

// Start-up: the translucency table storage and the distance table.
void alloc_colour_tables(Player& p);
// Start-up: black palette and DAC, fade levels, upload; then the default
// palette is adopted (adopt_new_palette), so the first frames fade in from black.
void init_palette(Player& p);
// Steps the fade one step towards its target and uploads the DAC.
void step_fade(Player& p);
void set_dac(Player& p);
// A new palette is in `rgb`: checksum, tables, font colours, upload.
void adopt_new_palette(Player& p);
// The checksum of a palette, as the loaders compare it.
uint32_t palette_crc(const uint8_t* pal);
// Nearest colour among 1..255 (never colour 0 nor the font ink); the result
// is also left in find_col.
uint8_t find_color(Player& p, int r, int g, int b);
// Translucency table construction from `rgb`: init_ghost takes the
// palette's colours, build_ghost_table fills the table from them.
void init_ghost(Player& p);
void build_ghost_table(Player& p);
// The translucency table of the palette last adopted. A new palette only
// marks it out of date: it is built here at its first use, so that a game
// that never blends colours never waits for it.
uint8_t* ghost_table(Player& p);
// The table where a drawing with these raster flags blends through it;
// elsewhere the table as it stands (read by nothing).
uint8_t* ghost_table_for(Player& p, int32_t raster_flags);
// The system font recolouring over its glyph pixels, scanned as one run:
// ink system_font_ink becomes c63, and the byte after an ink byte becomes the
// shadow c0 (unless it is ink too, or the ink byte ends a group of eight).
void recolour_font(std::span<uint8_t> pixels, uint8_t system_font_ink, uint8_t c0, uint8_t c63);
// True while the fade levels differ from their targets.
bool fade_in_progress(const Player& p);
// Sets the fade targets and speed; `fading` becomes 1 when they differ
// from the current offsets. The fade itself runs over the following frames.
void start_fade(Player& p, int32_t target_r, int32_t target_g, int32_t target_b, int32_t speed);
// Frame step: step a fade in progress, or apply a pending palette.
void palette_frame_step(Player& p);
// Exit fade: to black at speed 4, uploading every step.
void fade_out_at_exit(Player& p);

}  // namespace ornqx
