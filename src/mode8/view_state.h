// What the view drawing keeps between the steps of one pass: the camera,
// the draw records of the walls and objects the scan found, the open rows
// of every column, the floor and ceiling span rows, the masked spans drawn
// last, and the sky's position. Everything is sized once for the screen
// and reused, so that drawing a frame allocates nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "mode8/fixed.h"
#include "mode8/world.h"

namespace ornqx::world {

// Limits of one pass: the excess is dropped, never written past the lists.
inline constexpr int kMaxDrawRecords = 999;
inline constexpr int kMaxMaskedSpans = 1919;

// Flag bits of a draw record beyond the wall's or object's own flags.
namespace record_flag {
inline constexpr int32_t object = 1 << 28;
inline constexpr int32_t has_back = 1 << 29;
inline constexpr int32_t flipped = 1 << 30;  // seen from its back: its ends exchanged
// A world file may set these bits in a wall's flags: they are not the wall's
// to give, and are cleared before the record's own are added.
inline constexpr int32_t own = object | has_back | flipped;
}  // namespace record_flag

// One wall or object to draw, over the screen columns [first, end).
struct DrawRecord {
  int32_t flags = 0;
  Wall* wall = nullptr;
  Object* object = nullptr;
  int32_t first = 0, end = 0;
  // Walls: the left tests of the start and end points advanced to the first
  // column, and the world width of one column at each end; they locate the
  // wall along any column's ray. Objects: the texture position at the first
  // column in the left offset, its advance per column in both widths.
  Fixed left_offset = 0, right_offset = 0;
  Fixed left_width = 0, right_width = 0;
  Fixed start_depth = 0, depth_change = 0;
  Fixed left_depth = 0, right_depth = 0;  // at the first and the end column
  DrawRecord* prev = nullptr;
  DrawRecord* next = nullptr;

  bool is_object() const { return (flags & record_flag::object) != 0; }
};

// A floor or ceiling row: its span's open start and the constants of the
// sector the row was last computed for.
struct FloorRow {
  const Sector* sector = nullptr;  // none: to be computed
  const uint8_t* pixels = nullptr;
  const uint8_t* light = nullptr;
  uint32_t left_position = 0;  // packed texture position at column 0
  uint32_t step = 0;           // packed change per column
  int32_t shift = 0;
  int32_t first = 0;  // first column of the open span
};

// A column span drawn in the masked pass (objects, see-through middles).
struct MaskedSpan {
  const uint8_t* column = nullptr;
  const uint8_t* table = nullptr;  // light row, or the translucency table
  uint8_t* destination = nullptr;
  Fixed v = 0, step = 0;
  int32_t length = 0;
  int32_t mask = 0;  // wall textures wrap vertically; objects do not
  bool translucent = false;
  bool wall = false;
};

struct ViewDrawing {
  // The camera of the pass.
  Fixed camera_x = 0, camera_y = 0;
  Fixed camera_cos = 0, camera_sin = 0;
  int32_t camera_angle = 0;
  int32_t frames = 0;  // passes drawn so far
  int32_t stamp = 0;   // frame stamp of the current pass

  // Draw records: the sentinels bound the list sorted by first column.
  std::vector<DrawRecord> records;  // kMaxDrawRecords, allocated once
  int32_t records_used = 0;
  DrawRecord left_end, right_end;

  // The open rows [top, bottom) of each column, and how many are closed.
  std::vector<int32_t> top, bottom;
  int32_t closed = 0;

  std::vector<FloorRow> rows;
  std::vector<MaskedSpan> masked;  // kMaxMaskedSpans, allocated once
  int32_t masked_used = 0;

  // Sky: its prepared pixels and size, and its texture column at column 0.
  const uint8_t* sky_pixels = nullptr;
  int32_t sky_columns = 0, sky_rows = 0;
  Fixed sky_start = 0;

  // Sectors being scanned, in the order the scan descends into them.
  struct ScanFrame {
    Sector* sector;
    int32_t next_wall;
  };
  std::vector<ScanFrame> scan_stack;
};

}  // namespace ornqx::world
