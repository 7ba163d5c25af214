// State of the subsystem that keeps sector worlds and their views.
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;

struct Mode8 {
};

// Frame steps: objects of mode 8 processes, and drawing the views.
void mode8_frame_sync(Player& p);
void mode8_destroy_object(Player& p, int32_t object);
// Moves mode 8 process `process` by `distance` along `angle` through the
// sector world (the advance built-ins).
void object_avance(Player& p, int32_t process, int32_t angle, int32_t distance);

}  // namespace ornqx
