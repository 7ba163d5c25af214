// State of the subsystem that keeps mode 7 planes.
#pragma once

namespace ornqx {

struct Player;

struct Mode7 {
};

// Start-up: the sine and cosine tables.
void init_sin_cos(Player& p);
// Stops every active mode 7 window (a change of video mode).
void stop_all_mode7(Player& p);

}  // namespace ornqx
