// The block of numbered program texts appended to the player's executable.
#pragma once

namespace ornqx {

struct Player;

// Reads the texts block at the end of the file at `path` (once, at start).
void inicializa_textos(Player& p, const char* path);

}  // namespace ornqx
