// State of the subsystem that keeps vector drawings on screen.
#pragma once

namespace ornqx {

struct Player;

struct Drawings {
};

// Start-up: empty drawing table.
void init_drawings(Player& p);
void pinta_drawings(Player& p);

}  // namespace ornqx
