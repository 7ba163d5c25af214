// The sector world: points, sectors, walls, objects, views and textures as
// the world file and the mode 8 processes make them, in tables whose
// entries never move (records are referenced by pointer), plus the flags,
// the world-wide record, the engine palette and its light table.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "mode8/fixed.h"

namespace ornqx::world {

// A table of records of one kind. Records are allocated 32 at a time,
// zero-initialised, and never move, so pointers to them stay valid; an
// entry's index is its position among the used entries. Removing an entry
// moves the last used one into its position (swap-removal), so the index of
// the last entry changes. The only limit on growth is memory.
template <class Record>
class EntryTable {
 public:
  static constexpr int kBlockEntries = 32;

  int count() const { return used_; }
  Record& operator[](int i) { return *entries_[static_cast<size_t>(i)]; }
  const Record& operator[](int i) const { return *entries_[static_cast<size_t>(i)]; }
  Record* at(int i) { return i >= 0 && i < used_ ? entries_[static_cast<size_t>(i)] : nullptr; }
  const Record* at(int i) const { return i >= 0 && i < used_ ? entries_[static_cast<size_t>(i)] : nullptr; }

  // A fresh record at index count() - 1. Throws std::bad_alloc when memory
  // runs out (the engine turns that into its fatal error).
  Record& add() {
    if (used_ == static_cast<int>(entries_.size())) {
      entries_.reserve(entries_.size() + kBlockEntries);
      auto block = std::make_unique<Record[]>(kBlockEntries);
      for (int i = 0; i < kBlockEntries; ++i) entries_.push_back(&block[i]);
      blocks_.push_back(std::move(block));
    }
    Record& r = *entries_[static_cast<size_t>(used_++)];
    r = Record{};
    return r;
  }
  // Swap-removal of entry i: the last entry takes index i.
  void remove(int i) {
    if (i < 0 || i >= used_) return;
    --used_;
    std::swap(entries_[static_cast<size_t>(i)], entries_[static_cast<size_t>(used_)]);
    *entries_[static_cast<size_t>(used_)] = Record{};
  }
  // Index of a record of this table, -1 when it is not a used entry.
  int index_of(const Record* r) const {
    for (int i = 0; i < used_; ++i)
      if (entries_[static_cast<size_t>(i)] == r) return i;
    return -1;
  }
  // Every entry unused; the blocks are kept for the next world.
  void clear() {
    for (int i = 0; i < used_; ++i) *entries_[static_cast<size_t>(i)] = Record{};
    used_ = 0;
  }
  // Every block released.
  void release() {
    entries_.clear();
    blocks_.clear();
    used_ = 0;
  }

 private:
  std::vector<std::unique_ptr<Record[]>> blocks_;
  std::vector<Record*> entries_;
  int used_ = 0;
};

struct Sector;
struct Wall;
struct Object;

// A texture: one per distinct (graphic code, graphic file) in use.
//
// Wall and flat textures use the graphic's pixels in place, transposed once
// (column after column: byte x * width + y is pixel (x, y) of the square)
// in the graphic store; object and sky textures keep a copy of their own,
// column after column (byte x * height + y is pixel (x, y)). Every kind
// keeps the graphic's own width and height in `width` and `height`.
// Anchors: a surface's control point 0 (or width - 1, height / 2 without
// one); a sprite's bottom centre (height - 1, width / 2).
struct Texture {
  enum class Kind : uint8_t { surface, sprite };  // wall/flat, or object/sky
  Kind kind = Kind::surface;
  int32_t code = 0;
  int32_t file = 0;
  int16_t width = 0, height = 0;
  int16_t anchor_y = 0, anchor_x = 0;
  int16_t uses = 0;
  int16_t shift = 0;  // log2 of the width, surfaces only
  // The pixels once prepared (null until first drawn). For a surface they
  // lie inside the graphic record `record`, found at slot `record_slot` of
  // the file's table; for a sprite or a placeholder, inside `own_pixels`.
  uint8_t* pixels = nullptr;
  const uint8_t* record = nullptr;
  int32_t record_slot = -1;
  std::vector<uint8_t> own_pixels;
};

// A point of the map (walls' ends, and each object's own position).
struct Point {
  int32_t kind = 0;  // bit 0 and bit 1: which axes follow a linked point
  Fixed x = 0, y = 0;
  Point* link = nullptr;
  // View space, filled by the drawing code once per pass.
  Fixed depth = 0, lateral = 0;
  Fixed left_test = 0, right_test = 0;
  Fixed view_angle = 0;
  int32_t stamp = -1;  // frame stamp of the last transformation
};

// A sector: a polygon of the map with a floor and a ceiling.
struct Sector {
  int32_t flags = 0;  // from the file, not interpreted
  Fixed floor = 0, ceiling = 0;
  Texture* floor_texture = nullptr;    // none: the sky below
  Texture* ceiling_texture = nullptr;  // none: the sky above
  Sector* link_a = nullptr;
  Sector* link_b = nullptr;
  int16_t fade = 0;  // light level 0 (full light) .. 15 (darkest)
  int16_t index = 0;
  // Every wall that has this sector on either side, in file order (a range
  // of the world's shared list).
  Wall* const* walls = nullptr;
  int32_t wall_count = 0;
  Object* objects = nullptr;  // head of the list of objects standing here
  int32_t stamp = -1;         // frame stamp of the last scan
};

namespace wall_flag {
inline constexpr int32_t two_sided = 1 << 0;
inline constexpr int32_t impassable = 1 << 1;
inline constexpr int32_t skip_location = 1 << 2;  // ignored by point location when asked
inline constexpr int32_t translucent = 1 << 3;
inline constexpr int32_t drawn = 1 << 25;         // set by the drawing code
}  // namespace wall_flag

struct Wall {
  int32_t flags = 0;
  Point* p1 = nullptr;
  Point* p2 = nullptr;
  Sector* front = nullptr;
  Sector* back = nullptr;  // none for a one-sided wall
  Fixed length = 0;
  Texture* upper = nullptr;
  Texture* middle = nullptr;
  Texture* lower = nullptr;
  Fixed texture_x = 0, texture_y = 0;
  Fixed extra_offset = 0;
  int16_t fade = 0;
  int16_t index = 0;
  int32_t stamp = -1;
};

// Where a wall lies, for movement: point 1, the box of both points and the
// direction from point 1 to point 2 (cosine, sine). Each sector's list of
// walls has its placements beside it, so that movement reads them in a row.
struct WallPlacement {
  Fixed x1 = 0, y1 = 0;
  Fixed lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
  Fixed cos = 0, sin = 0;
  Fixed length = 0;
  int32_t flags = 0;  // the wall's flags that movement reads
  Sector* front = nullptr;
  Sector* back = nullptr;
  Wall* wall = nullptr;
};

inline constexpr int kViewSlots = 10;

namespace object_flag {
inline constexpr int32_t at_creation = 0x32;
inline constexpr int32_t translucent = 0x100;
}  // namespace object_flag

// The object of a mode 8 process. The fields movement reads come first.
struct Object {
  int32_t flags = 0;
  int16_t angle = 0;  // engine units 0..2047
  int16_t wall_index = -1, sector_index = -1, next_sector_index = -1;
  Point* point = nullptr;
  Sector* sector = nullptr;
  Fixed z = 0;
  Fixed visual_z = 0;  // z plus the current step lift
  Fixed height = 0, radius = 0, step = 0;
  Fixed speed = 0;     // distance of the pending move, 0 after every update
  Fixed scale = 0;
  Object* next_in_sector = nullptr;
  int32_t process = 0;  // the process block the object mirrors
  // The texture and mirror flag of the view being drawn, and those chosen
  // for every view at the frame end.
  Texture* texture = nullptr;
  uint8_t mirror = 0;
  bool has_view_textures = false;  // some view has a texture
  uint8_t view_mirror[kViewSlots] = {};
  Texture* view_texture[kViewSlots] = {};
};

// The view: the eye the drawing code renders from. There is one; the frame
// end sets it up for each view slot in turn. The drawing code fills and
// uses the derived fields.
struct View {
  // Drawing target: the region's rectangle of the screen buffer.
  uint8_t* target = nullptr;
  int32_t width = 0, height = 0;
  int32_t row_pitch = 0;
  Object* camera = nullptr;
  int32_t eye_height = 0;  // program units above the camera's base
  int32_t pitch = 0;       // -360..360 as the program gave it
  Fixed eye_offset = 0, eye_z = 0;
  Fixed projection_h = 0, projection_v = 0, frustum_slope = 0;
  Fixed sky_scale_x = 0, sky_scale_y = 0;
  int32_t horizon = 0;
  Fixed fog_start = 0, fog_range = 0;
  Fixed left_cos = 0, left_sin = 0, step_cos = 0, step_sin = 0;
};

// A marked spot of the map (program orientation: y grows downward).
struct Flag {
  Fixed x = 0, y = 0;
  int32_t number = 0;
};

// Values of the world file that concern the whole world.
struct WorldRecord {
  char name[24] = {};
  Texture* sky = nullptr;
  Fixed values[3] = {};    // stored as read, not used
  Fixed angle_value = 0;   // stored as read, not used
  Fixed sky_scale = 0;     // sky width / 682 (a third of a turn per sky width)
};

inline constexpr int kLightLevels = 16;
inline constexpr int32_t kSkyAngle = 682;  // engine units per sky width

// The engine's copy of the palette and the light table: row k gives, for
// each colour, the colour to draw at light level k (0 full light, 15 the
// fog colour).
struct EnginePalette {
  uint8_t colours[768] = {};
  int32_t levels = kLightLevels;
  uint8_t light[kLightLevels][256] = {};
};

}  // namespace ornqx::world
