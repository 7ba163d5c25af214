// Painting of a frame's layers in depth order: processes, scroll and mode 7
// planes, the text layer, the drawing layer and the mouse pointer; the
// painting of one process's graphic and of any graphic into any surface.
#pragma once
#include <cstdint>
#include <vector>

#include "render/raster.h"

namespace ornqx {

struct Player;

// Where the scroll painter shows its processes: set while it paints the
// processes of scroll window `scroll_number`, so that they are clipped to the window
// and placed relative to the plane.
struct ScrollView {
  bool active = false;
  int32_t x = 0, y = 0, w = 0, h = 0;  // the window on the screen
  int32_t plane_x = 0, plane_y = 0;    // scroll-space point at the window's top-left
};

struct Paint {
  Raster r;            // current surface, clip window and painted box
  int32_t painted_process = 0;     // process being painted
  int32_t scroll_number = 0;    // scroll window being drawn
  int32_t max = 0;     // running depth of the selection
  ScrollView scroll_view;
  // Layers painted this frame.
  bool texts_done = false, drawings_done = false, mouse_painted = false;
  bool m7_painted[10] = {}, scroll_painted[10] = {};
  // The mouse pointer's box for the dump: x0, y0, x1, y1 inclusive.
  bool mouse_box_set = false;
  int32_t mouse_box[4] = {};
  // Screen processes of the frame as (depth key << 32 | block), kept between
  // frames so that the ordering does not allocate.
  std::vector<uint64_t> order, order_scratch;
  std::vector<uint8_t> scratch;  // copy of a graphic drawn into itself
};

// The painting passes of the frame (after the background restore and the
// clearing of every block's `executed` and `box_x1`): resets the layers'
// painted marks, then paints the deepest remaining item until none is left.
void paint_passes(Player& p);
// Demo mode: the notice (text entry 256), above everything.
void paint_demo_notice(Player& p);
// Marks the painted boxes of the frame as dirty (before and after the dump).
void mark_painted_boxes(Player& p, bool include_entry_256);

// Paints process `p.paint.painted_process` on the screen; never raises errors.
void paint_process(Player& p);
// Records the box drawn_x0..drawn_y1, limited to the clip window, as the painted
// rectangle of process `painted_process` (screen processes only).
void save_region(Player& p);
// Paints one graphic into any byte surface; raises 109, 110, 111, 121.
void put_sprite(Player& p, int32_t file, int32_t graph, int32_t x, int32_t y, int32_t angle,
                int32_t size, int32_t flags, int32_t region, uint8_t* destination, int32_t dw,
                int32_t dh);

// Angle tables: word 0 a count n (1..256), words 1..n graphic codes, one per
// direction; a negative code shows its graphic mirrored.
// The count of the table at `table`, or 0 when it is unusable.
int32_t angle_table_size(const Player& p, int32_t table);
// Sets process b's graph and the mirror bit of its flags from the entry of
// a usable table of n entries that direction `position` (0 <= position <
// turn, a full turn being `turn`) falls in, each entry centred on its
// direction.
void choose_from_angle_table(Player& p, int32_t* b, int32_t table, int32_t n, int32_t position,
                             int32_t turn);

// The pixels to draw graphic g from into the destination: its own, or a
// copy when they overlap the destination.
const uint8_t* source_pixels(Player& p, const uint8_t* g, const uint8_t* destination, int32_t dw,
                             int32_t dh);
// The graphic record of (file, code), or null, without raising an error.
const uint8_t* find_graphic(const Player& p, int32_t file, int32_t code);

}  // namespace ornqx
