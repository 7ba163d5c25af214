// Where the game picture sits in the SDL2 window, and the mapping of pointer
// coordinates between window pixels and game pixels (both ways).
#pragma once
#include <algorithm>
#include <cmath>

namespace ornqx {

struct ViewRect {
  int x = 0, y = 0, w = 1, h = 1;
};

struct PointerMap {
  int game_w = 1, game_h = 1;
  ViewRect view;                     // in renderer output pixels
  float out_per_window_x = 1.0f;     // output pixels per window coordinate (high-DPI)
  float out_per_window_y = 1.0f;

  // Window coordinates to game pixels, clamped: the letterbox maps to the
  // nearest edge pixel.
  void to_game(int wx, int wy, int& gx, int& gy) const {
    const double px = wx * static_cast<double>(out_per_window_x) - view.x;
    const double py = wy * static_cast<double>(out_per_window_y) - view.y;
    gx = std::clamp(static_cast<int>(std::floor(px * game_w / view.w)), 0, game_w - 1);
    gy = std::clamp(static_cast<int>(std::floor(py * game_h / view.h)), 0, game_h - 1);
  }
  // Game pixel to the window coordinates of its centre.
  void to_window(int gx, int gy, int& wx, int& wy) const {
    const double px = view.x + (gx + 0.5) * view.w / game_w;
    const double py = view.y + (gy + 0.5) * view.h / game_h;
    wx = static_cast<int>(std::lround(px / out_per_window_x));
    wy = static_cast<int>(std::lround(py / out_per_window_y));
  }
};

// The view rectangle for a game picture in an output of out_w x out_h.
// Square pixels: the largest whole factor that fits, centred (at least 1).
// Four-by-three: the largest 4:3 rectangle that fits, centred.
inline ViewRect compute_view(int game_w, int game_h, int out_w, int out_h, bool four_by_three) {
  ViewRect r;
  if (four_by_three) {
    int h = std::min(out_h, out_w * 3 / 4);
    int w = h * 4 / 3;
    r.w = std::max(w, 1);
    r.h = std::max(h, 1);
  } else {
    int k = std::max(1, std::min(out_w / std::max(game_w, 1), out_h / std::max(game_h, 1)));
    r.w = game_w * k;
    r.h = game_h * k;
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

}  // namespace ornqx
