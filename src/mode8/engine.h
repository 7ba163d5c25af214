// What the stages of the sector engine share among themselves: errors,
// textures, objects and the world's lifecycle. Other subsystems use
// mode8/mode8.h.
#pragma once
#include <cstdint>

#include "mode8/mode8.h"
#include "runtime/errors.h"

namespace ornqx {

// The program texts that compose the message of a missing texture.
inline constexpr int kMissingTextureText = 177, kMissingTextureFileText = 178;

// Records an error the frame loop raises after the frame (the last one
// recorded in a frame wins).
inline void record_world_error(Player& p, int n);
// The engine cannot get memory: error 100, fatal.
[[noreturn]] void world_out_of_memory(Player& p);

// Every table emptied and the world's memory released (objects included:
// the caller has destroyed them first).
void clear_world(Player& p);

// A wall's length and placement from its points; after a world point has
// moved, every wall that ends at it is placed again (and point location
// sees the new map).
void place_wall(world::Wall& w, world::WallPlacement& at);
void replace_walls_at(Player& p, const world::Point& moved);

// Texture references: a wall or flat texture of the world's graphic file,
// and an object or sky texture of the given file. Null for code 0 and for a
// texture that cannot be used (a deferred error says why). Code -1 gives a
// sprite the 2 x 2 placeholder.
world::Texture* surface_texture(Player& p, int32_t code);
world::Texture* sprite_texture(Player& p, int32_t code, int32_t file);
// A texture read back from a save state: its size and anchors taken again
// from its graphic (a surface) or checked against its own pixels, which it
// uses again when `prepared`, and its entry in the index. False when it is
// not one the engine could have made.
bool settle_loaded_texture(Player& p, world::Texture& t, bool prepared);

// Objects of mode 8 processes.
int32_t create_object(Player& p, int32_t process);
void destroy_object(Player& p, int32_t index);
void destroy_all_objects(Player& p);
void object_from_process(Player& p, int32_t process);
void object_to_process(Player& p, int32_t process);
// Linking an object into or out of its sector's list.
void link_object(world::Object& o, world::Sector* s);
void unlink_object(world::Object& o);
// Movement with collision by the object's pending speed (then 0).
void update_object(Player& p, world::Object& o);
// Updates every object, then draws every view that is on.
void run_views(Player& p);

// Conversions between process slots and the world, with `resolution` r.
world::Fixed world_x(int32_t x, int32_t r);
world::Fixed world_y(int32_t y, int32_t r);
world::Fixed world_z(int32_t z, int32_t r);
int32_t program_x(world::Fixed x, int32_t r);
int32_t program_y(world::Fixed y, int32_t r);
int32_t program_z(world::Fixed z, int32_t r);
// A program angle reduced into 0..359999.
int32_t reduce_angle(int32_t angle);
// A reduced program angle in engine units, nudged off the axes.
int16_t engine_angle(int32_t reduced);

}  // namespace ornqx

#include "runtime/player.h"

inline void ornqx::record_world_error(Player& p, int n) { p.errors.world_error = n; }
