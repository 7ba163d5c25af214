// State of the subsystem that keeps mode 7 planes.
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;

struct Mode7 {
};

// Start-up: the sine and cosine tables.
void init_sin_cos(Player& p);
// Stops every active mode 7 window (a change of video mode).
void stop_all_mode7(Player& p);

// Screen-layer hooks of mode 7 window n (0..9): its screen rectangle, false
// when the window is not active; and painting it.
bool m7_window_rect(const Player& p, int n, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
void pinta_m7(Player& p, int n);

}  // namespace ornqx
