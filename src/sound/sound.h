// State of the subsystem that keeps sound effects, channels and songs.
#pragma once

namespace ornqx {

struct Player;

struct Sound {
};

// Start-up: empty sound and song tables, then the audio device.
void init_sound(Player& p);
// Exit: stop and release everything.
void close_sound(Player& p);

}  // namespace ornqx
