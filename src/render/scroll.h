// State of the subsystem that keeps scroll planes.
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;

struct Scrolls {
};

void stop_all_scrolls(Player& p);
// Scroll window 0 is active and covers the whole screen: the background
// restore has nothing to do.
bool scroll0_fills_screen(const Player& p);

// Screen-layer hooks of scroll window n (0..9): its screen rectangle, false
// when the window is not active; and painting it (simple or parallax).
bool scroll_window_rect(const Player& p, int n, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
void paint_scroll_window(Player& p, int n);

}  // namespace ornqx
