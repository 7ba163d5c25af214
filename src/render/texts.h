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
// Marks the painted boxes of the text entries in use (0..255, and 256 when
// asked) with volcado_parcial.
void mark_text_boxes(Player& p, bool include_entry_256);

}  // namespace ornqx
