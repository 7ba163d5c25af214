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

}  // namespace ornqx
