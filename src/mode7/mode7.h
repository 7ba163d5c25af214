// Mode 7: up to ten perspective floor windows, each seen from a camera
// process standing on its floor, with the processes of coord_type 2 drawn
// on it as scaled sprites, farthest first.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr int kMode7Windows = 10;
inline constexpr int kSinCosEntries = 4097;  // 4096ths of a turn, 0..4096 inclusive
inline constexpr int32_t kSinCosOne = 16777216;  // 1.0 in the tables (2^24)

// One window. The graphics are kept as (file, code) and looked up again at
// every painting, so that a graphic unloaded or replaced while the window
// is on is never read through a stale pointer.
// (Whether a window was painted this frame is kept by the paint passes.)
struct Mode7Window {
  bool on = false;
  int32_t x = 0, y = 0, width = 0, height = 0;  // rectangle on the screen
  int32_t file = 0;
  int32_t floor_code = 0;    // 0: none
  int32_t outside_code = 0;  // 0: none (sides must be powers of two)
};

// The `m7` record of window n in the memory image: word offsets.
namespace m7_field {
inline constexpr int depth = 0, camera = 1, height = 2, distance = 3, horizon = 4, focus = 5,
                     colour = 6;
}

struct Mode7 {
  Mode7Window windows[kMode7Windows];
  std::array<int32_t, kSinCosEntries> sine{}, cosine{};
  // Sprite step scratch, kept between frames so that painting does not
  // allocate: the qualifying processes of the window being drawn.
  struct Sprite {
    int32_t block, depth, lateral, z;
  };
  std::vector<Sprite> sprites;
};

// Start-up: the sine and cosine tables.
void init_sin_cos(Player& p);
// Stops every active mode 7 window (a change of video mode).
void stop_all_mode7(Player& p);

// Screen-layer hooks of mode 7 window n (0..9): its screen rectangle, false
// when the window is not active; and painting it.
bool m7_window_rect(const Player& p, int n, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
void paint_mode7_window(Player& p, int n);

// The parts of paint_mode7_window, for tests and benchmarks: the floor seen from eye
// (ex, ey) in 16.16 (ey the negated floor y) at height h (eye height x
// 16384) looking along table angle a (0..4096); and the sprites seen from
// (ex, ey') with the camera angle in radians.
void paint_mode7_floor(Player& p, int n, int64_t ex, int64_t h, int64_t ey, int32_t a);
void paint_mode7_processes(Player& p, int n, int64_t ex, int64_t ey, float a);

}  // namespace ornqx
