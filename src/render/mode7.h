// State of the subsystem that keeps mode 7 planes.
#pragma once

namespace ornqx {

struct Player;

struct Mode7 {
};

// Start-up: the sine and cosine tables.
void init_sin_cos(Player& p);

}  // namespace ornqx
