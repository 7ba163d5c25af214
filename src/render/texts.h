// State of the subsystem that keeps texts on screen.
#pragma once

namespace ornqx {

struct Player;

struct Texts {
};

// Start-up: empty text table.
void init_texts(Player& p);
// Paints the text entries from `first` (256 = only the demo notice).
void pinta_textos(Player& p, int first);

}  // namespace ornqx
