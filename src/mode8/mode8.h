// Mode 8: the sector world loaded by `load_wld`, the objects that mirror
// the processes whose coord_type is 3, and the ten view slots that show the
// world from camera processes.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mode8/fixed.h"
#include "mode8/view_state.h"
#include "mode8/world.h"

namespace ornqx {

struct Player;

struct Mode8 {
  // A world is loaded: every mode 8 built-in does nothing before that.
  bool initialised = false;
  int32_t graphic_file = 0;  // the world's graphic file (textures)

  world::EntryTable<world::Point> points;
  world::EntryTable<world::Sector> sectors;
  world::EntryTable<world::Wall> walls;
  world::EntryTable<world::Object> objects;
  world::EntryTable<world::View> views;
  world::EntryTable<world::Texture> textures;
  std::vector<world::Wall*> sector_walls;  // storage of every sector's wall list
  // The placement of each wall of sector_walls, at the same position.
  std::vector<world::WallPlacement> sector_wall_places;
  std::vector<world::Flag> flags;
  world::WorldRecord record;
  world::EnginePalette palette;
  world::View* active_view = nullptr;
  int32_t world_points = 0;  // points of the world file (objects' own points follow)
  // Textures by kind, file and code, for the per-frame lookups.
  std::unordered_map<uint64_t, world::Texture*> texture_index;
  // Point location's index of walls by horizontal band, rebuilt when a
  // point has moved.
  struct Bands {
    world::Fixed y0 = 0;
    int32_t shift = 0;
    std::vector<uint32_t> first;          // per band, into `walls`
    std::vector<world::Wall*> walls;
  } bands;
  bool locator_dirty = true;

  // View slots: the clipping region of each view, -1 when it is off.
  int32_t view_region[world::kViewSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

  // Fog: the colour (0..63 each, red -1 until a colour is set) and whether
  // it is on; its start and range live in the view.
  int32_t fog_r = -1, fog_g = 0, fog_b = 0;
  bool fog_on = false;
  // Where the message of a missing texture was composed into the program's
  // texts (-1 none yet).
  int32_t composed_message_at = -1;

  // The drawing's working state, reused by every view and frame.
  world::ViewDrawing drawing;
};

// Frame steps: objects of mode 8 processes follow their processes, then the
// views are drawn (called by the frame end before any other layer).
void mode8_frame_sync(Player& p);
// A removed process's object goes (process removal).
void mode8_destroy_object(Player& p, int32_t object);
// Moves mode 8 process `process` by `distance` along `angle` through the
// sector world (the advance built-ins).
void object_avance(Player& p, int32_t process, int32_t angle, int32_t distance);
// Program end: the world and every engine table released.
void mode8_shutdown(Player& p);

// Drawing, provided by the view drawing code: renders the world into the
// active view, which the frame end has set up for view slot `slot` (target
// rectangle, camera object, eye height and pitch already clamped), after
// every object's texture and mirror flag were set to that slot's.
void draw_world_view(Player& p, int slot);

// Loading a world from a file image already in hand (the built-in reads the
// file first): the objects of the last world are destroyed (their processes
// get new ones at the next frame end), every view is turned off, and errors
// are recorded as the engine's deferred error.
void load_world(Player& p, std::span<const uint8_t> image, int32_t graphic_file);
// Only the parse into emptied tables.
void load_world_image(Player& p, std::span<const uint8_t> image, int32_t graphic_file);

// Point location: the sector containing world position (x, y), or null.
// With `honour_skip` the walls flagged to be skipped are ignored. Every
// caller in the engine (an object entering the world, moved by its program
// or to a flag, and movement beside a wall's end) honours the flag: such
// walls are no sector's boundary for location.
world::Sector* find_sector(Player& p, world::Fixed x, world::Fixed y, bool honour_skip);
// Moves a point and the chain of points linked to it.
void move_point(world::Point& point, world::Fixed dx, world::Fixed dy);

// Texture pixels on first use: a wall or flat texture's graphic, transposed
// in place once; an object or sky texture's own transposed copy. Never null.
const uint8_t* surface_pixels(Player& p, world::Texture& t);
const uint8_t* sprite_pixels(Player& p, world::Texture& t);

// Rebuilds the light table for fog colour (r, g, b), 0..63 each; off gives
// the identity rows.
void set_fog_table(Player& p, bool on, int r, int g, int b);

}  // namespace ornqx
