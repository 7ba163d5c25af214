// Pixel-exact collision between the graphics of processes, as the screen
// painter would draw them at this moment, and whether a graphic reaches
// into a clipping region.
//
// The caller's graphic is drawn once per call, with the ordinary
// rasterisers, into a mask exactly as large as its bounding box; each
// candidate whose coarse bounds meet that box is then traced over the mask
// texel by texel until one of its opaque pixels falls on an opaque mask byte.
#pragma once
#include <cstdint>
#include <vector>

#include "render/raster.h"

namespace ornqx {

struct Player;

// The shape of one process's graphic on the screen.
struct Shape {
  const uint8_t* pixels = nullptr;
  int32_t width = 0, height = 0, cx = 0, cy = 0;  // graphic size and centre
  int64_t x = 0, y = 0;                           // where the centre lands
  int32_t angle = 0, size = 100, flags = 0;
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;         // bounding box, all inclusive
  RotatedCorners corners{};                       // when angle != 0
};

// A scroll window as collision sees it: its rectangle on the screen and the
// scroll-space point shown at its top-left corner.
struct ScrollWindowView {
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t plane_x = 0, plane_y = 0;
};

// Working state of one `collision` call. The mask's storage is kept between
// calls so that a game testing every frame does not allocate.
struct Collision {
  std::vector<uint8_t> buffer;    // the mask, buffer_width x buffer_height
  std::vector<uint8_t> scratch;   // a rotated candidate traced over the mask
  int32_t buffer_width = 0, buffer_height = 0;
  // The caller's box in screen coordinates, all four inclusive.
  int64_t clipx0 = 0, clipy0 = 0, clipx1 = 0, clipy1 = 0;
  int64_t caller_radius = -1;     // for the coarse test of rotated candidates; -1 = not yet
  bool collides = false;
};

// Largest mask a call may make (bytes), that of the largest screen; a
// larger caller box is error 100.
inline constexpr int64_t kMaxMaskBytes = int64_t{16} << 20;

// ---- Shapes (collision_shape.cpp) ----

// The graphic process `b` shows and the angle it is drawn at: its angle
// table entry (which rewrites bit 0 of its flags) or its graph and angle.
// False when its angle table is unusable.
bool choose_graphic(Player& p, int32_t b, int32_t& graph, int32_t& angle);
// Graphic record `g` as process `b` shows it at `angle`: pixels, centre,
// size, flags and position (resolution applied); the box is not yet set.
void shape_of(const Player& p, int32_t b, const uint8_t* g, int32_t angle, Shape& s);
// The bounding box by the three cases (unrotated and unscaled, scaled,
// rotated); fills `corners` when rotated.
void shape_box(Shape& s);
// Scroll window n (0..9) when it is active.
bool scroll_window_view(const Player& p, int n, ScrollWindowView& v);
// A view mask accepts window n: 0 accepts every window.
inline bool view_accepts(int32_t view_mask, int n) { return view_mask == 0 || (view_mask >> n & 1); }

// ---- Mask and tests (collision_mask.cpp) ----

// Draws the caller's shape into the mask (box origin clipx0, clipy0).
void put_collision(Player& p, const Shape& s);
// Traces candidate shape `s` (screen coordinates) over the mask; sets and
// returns collides.
bool test_collision(Player& p, const Shape& s);

}  // namespace ornqx
