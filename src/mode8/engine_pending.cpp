// Placeholder bodies while the engine is being built.
#include "mode8/mode8.h"

namespace ornqx {

// These bodies change nothing they are given, so callers run without altering any world state.
void mode8_frame_sync(Player&) {}
void mode8_destroy_object(Player&, int32_t) {}
void object_avance(Player&, int32_t, int32_t, int32_t) {}
void mode8_shutdown(Player&) {}
void load_world_image(Player&, std::span<const uint8_t>, int32_t) {}
// On null, movement near a passable wall's end stops examining that wall and keeps the current
// sector.
world::Sector* find_sector(Player&, world::Fixed, world::Fixed, bool) { return nullptr; }
// With the point unmoved, update_object still stores a new z.
void move_point(world::Point&, world::Fixed, world::Fixed) {}
const uint8_t* surface_pixels(Player&, world::Texture& t) { return t.pixels; }
const uint8_t* sprite_pixels(Player&, world::Texture& t) { return t.pixels; }
void set_fog_table(Player&, bool, int, int, int) {}

}  // namespace ornqx
