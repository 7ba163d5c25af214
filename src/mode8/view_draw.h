// The stages of drawing one view of the sector world, front to back:
// set-up of the eye and projection, the scan that turns visible sectors
// into draw records, the choice of the nearest record, the wall, floor,
// ceiling and sky drawers, and the masked pass for objects.
#pragma once
#include <cstdint>

#include "mode8/fixed.h"
#include "mode8/view_state.h"
#include "mode8/world.h"

namespace ornqx {
struct Player;
struct Mode8;
}

namespace ornqx::world {

inline constexpr Fixed kNearLimit = 8 * kOne;         // nothing nearer than this is drawn
inline constexpr int32_t kHalfFieldOfView = 205;       // 36 degrees in engine units
inline constexpr Fixed kProjectionFactor = 90203;      // 1.37639: 72 degrees across W columns
inline constexpr Fixed kEdgeDistanceFactor = 81009;    // 1.23610: 1 / cos 36 degrees
inline constexpr int32_t kRowFraction = 14;            // rows on screen are 2.14 fixed point
inline constexpr int32_t kLightRows = kLightLevels - 1;
inline constexpr int32_t kFullTurn = kAngleUnits << kFixedShift;  // 2048 x 65536
inline constexpr int32_t kPitchLowest = -127, kPitchHighest = 128;
inline constexpr int32_t kLeftSentinelColumn = -10000, kRightSentinelColumn = 10000;

// Everything one pass reads: the player (for textures and tables), the
// world, the view being drawn and the drawing's own state.
struct Pass {
  Player& p;
  Mode8& m8;
  View& view;
  ViewDrawing& d;
};

// Arithmetic that wraps like the 32-bit words the engine was made for,
// instead of being undefined, for sums of world positions and depths.
inline Fixed add_wrap(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline Fixed sub_wrap(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline Fixed mul_wrap(int32_t a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Object and sky textures: the graphic's columns and rows (their pixels
// are stored column after column).
inline int32_t sprite_columns(const Texture& t) { return t.width; }
inline int32_t sprite_rows(const Texture& t) { return t.height; }

inline int32_t clamp_light(int32_t level) {
  return level < 0 ? 0 : (level > kLightRows ? kLightRows : level);
}

// ---- Eye and projection (view_setup.cpp) ----

// The view's eye, projection constants, horizon and edge directions for the
// camera as it stands now, and the drawing state sized for the view.
void set_up_view(Pass& s);
// The fog level at depth d (16.16, may be negative); 0 while fog is off.
Fixed fog_level(const Pass& s, Fixed depth);
// A point in view space, once per pass (guarded by its frame stamp).
void transform_point(Pass& s, Point& point);

// ---- Scan (view_scan.cpp) ----

// Adds the draw records of a sector's walls and objects and, through the
// portals that ask for it, of the sectors behind them.
void scan_sector(Pass& s, Sector* sector);

// ---- Draw records (view_records.cpp) ----

void clear_records(ViewDrawing& d);
// A record from the pool, null when the pass has used all of them.
DrawRecord* new_record(ViewDrawing& d);
// Links the record in before the first record whose first column is not
// below its own.
void insert_record(ViewDrawing& d, DrawRecord* r);
// The depth of a wall record at screen column x (an object's depth).
Fixed record_depth_at(const DrawRecord& r, int32_t x);
// The nearest record to draw next, unlinked from the list; null when none
// is left. Records hidden behind it within its columns are dropped.
DrawRecord* next_record(ViewDrawing& d);

// ---- Walls (draw_walls.cpp) ----

void draw_simple_wall(Pass& s, DrawRecord& r);
void draw_complex_wall(Pass& s, DrawRecord& r);

// ---- Floors, ceilings and the sky (draw_flats.cpp) ----

// One sector surface as a wall's drawing walks its columns: a textured
// floor or ceiling drawn in row spans, or the sky drawn column by column.
struct Surface {
  Sector* sector = nullptr;
  Texture* texture = nullptr;  // none: the sky
  const uint8_t* pixels = nullptr;
  int32_t top = 0, bottom = 0;  // the rows of the previous column
};
void begin_surface(Pass& s, Surface& f, Sector* sector, Texture* texture);
// The surface covers rows [top, bottom) of column x (an empty range ends
// every open span).
void update_surface(Pass& s, Surface& f, int32_t x, int32_t top, int32_t bottom);
// Sky in rows [top, bottom) of column x.
void draw_sky_column(Pass& s, int32_t x, int32_t top, int32_t bottom);
// Every floor row forgets its sector; the sky's start column.
void reset_surfaces(Pass& s);

// ---- Objects and the masked pass (draw_objects.cpp) ----

void draw_object(Pass& s, DrawRecord& r);
// A free masked span, null when the list is full (the span is dropped).
MaskedSpan* new_masked_span(ViewDrawing& d);
void draw_masked(Pass& s);

}  // namespace ornqx::world
