// State of the subsystem that keeps scroll planes: up to ten windows, each
// showing one plane (or a foreground over a background) of large graphics
// through a screen rectangle, at positions the program sets or that follow
// a camera process.
#pragma once
#include <cstdint>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr int kScrollWindows = 10;

namespace scroll_flag {
inline constexpr int32_t wrap_x1 = 1, wrap_y1 = 2, wrap_x2 = 4, wrap_y2 = 8;
}

// Fields of a window's record `scroll`[n] among the reserved globals.
namespace scroll_field {
inline constexpr int depth = 0, camera = 1, ratio = 2, speed = 3, region1 = 4, region2 = 5, x1 = 6,
                     y1 = 7, x2 = 8, y2 = 9;
}

// One plane of a window. Its cache holds the window's visible pixels of the
// plane, addressed circularly in both directions: window pixel (c, r) is at
// cache column (c + cache_x) mod width, row (r + cache_y) mod height. A small move then
// costs only the newly exposed columns and rows.
struct ScrollPlane {
  int32_t file = 0, code = 0;        // the graphic, looked up again on every fetch
  int32_t graphic_width = 0, graphic_height = 0;  // its size when the window started
  bool wrap_x = false, wrap_y = false;
  int64_t x = 0, y = 0;              // plane point at the window's top-left pixel
  int32_t cache_x = 0, cache_y = 0;  // the cache's column and row of the window's top-left pixel
  std::vector<uint8_t> cache;
};

struct ScrollWindow {
  int32_t type = 0;  // 0 off, 1 one plane, 2 foreground over background
  int32_t x = 0, y = 0, width = 0, height = 0;  // rectangle on the screen
  int32_t flags = 0;
  ScrollPlane plane[2];  // 0 foreground, 1 background
};

struct Scrolls {
  ScrollWindow windows[kScrollWindows];
  // The scroll processes of the window being painted, kept between frames
  // so that ordering them does not allocate.
  std::vector<uint64_t> order;
};

void stop_all_scrolls(Player& p);
// Scroll window 0 is active and covers the whole screen: the background
// restore has nothing to do.
bool scroll0_fills_screen(const Player& p);

// Screen-layer hooks of scroll window n (0..9): its screen rectangle, false
// when the window is not active; and painting it (simple or parallax).
bool scroll_window_rect(const Player& p, int n, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
void paint_scroll_window(Player& p, int n);

// Removes the processes in scroll (or mode 7) coordinates that no active
// window shows; run whenever a window is stopped.
void kill_invisible(Player& p);

// Plane operations on window n (plane 0 foreground, 1 background).
void set_scroll(Player& p, int n, int plane, int64_t x, int64_t y);
void move_plane(Player& p, int n, int plane, int64_t step_x, int64_t step_y);
// Refills a plane's cache at its position (after a drawing into its graphic).
void refill_plane(Player& p, int n, int plane);
// Applies window n's camera, or the positions the program wrote, at once.
void update_scroll_position(Player& p, int n);
// Writes window n's plane positions back to its `scroll` record.
void write_back_positions(Player& p, int n);

}  // namespace ornqx
