// State of the subsystem that keeps scroll planes.
#pragma once

namespace ornqx {

struct Player;

struct Scrolls {
};

void stop_all_scrolls(Player& p);
// Scroll window 0 is active and covers the whole screen: the background
// restore has nothing to do.
bool scroll0_fills_screen(const Player& p);

}  // namespace ornqx
