// State of the subsystem that keeps loaded fonts.
#pragma once

namespace ornqx {

struct Player;

struct Fonts {
};

// Start-up: empty font table, then the system font as font 0.
void init_fonts(Player& p);
void system_font(Player& p);

}  // namespace ornqx
