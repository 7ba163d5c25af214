// The sections of a save state, one pair per subsystem: `write_X` appends
// the subsystem's state, `read_X` replaces it from a reader, checking every
// value against what a program could have made (same image, same memory).
#pragma once
#include "state/state_stream.h"

namespace ornqx {

struct Player;

void write_runtime(Player& p, StateWriter& w);   // memory, processes, clocks, errors
void read_runtime(Player& p, StateReader& r);
void write_screen(Player& p, StateWriter& w);    // buffers, regions, palette and fades
void read_screen(Player& p, StateReader& r);
void write_graphics(Player& p, StateWriter& w);  // graphic store and fonts
void read_graphics(Player& p, StateReader& r);
void write_layers(Player& p, StateWriter& w);    // texts, drawings, scroll and mode 7 windows
void read_layers(Player& p, StateReader& r);
void write_sound(Player& p, StateWriter& w);     // sounds, channels and songs
void read_sound(Player& p, StateReader& r);
void write_files(Player& p, StateWriter& w);     // pack and archive lookups, open files, blocks, generators
void read_files(Player& p, StateReader& r);
void write_anim(Player& p, StateWriter& w);      // the animation player
void read_anim(Player& p, StateReader& r);
void write_input(Player& p, StateWriter& w);     // held keys, pointer, key repeat
void read_input(Player& p, StateReader& r);
void write_world(Player& p, StateWriter& w);     // the sector world
void read_world(Player& p, StateReader& r);

}  // namespace ornqx
