// The vector drawings layer: persistent lines, rectangles and ellipses
// (`draw`, `move_draw`, `delete_draw`), each with a colour, one of 16
// opacity levels and a clipping region, painted once per frame in slot
// order as one layer at the depth `drawing_depth`.
#pragma once
#include <cstdint>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr int kDrawingSlots = 16384;

namespace shape {
inline constexpr int32_t none = 0, line = 1, box = 2, filled_box = 3, ellipse = 4,
                         filled_ellipse = 5;
}

struct Drawing {
  int32_t type = shape::none;  // 0 = slot free
  int32_t colour = 0;
  int32_t opacity = 0;         // 0..15, 15 solid
  int32_t region = 0;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The row profile of ellipses, cos(asin(t)) for each row record, by box
// height: within +-2^22 the single-precision row arithmetic is exact, so
// the profile depends on the height alone and is computed once per height.
struct EllipseCache {
  static constexpr int kEntries = 64;
  int32_t height[kEntries] = {};  // 0 = entry empty
  std::vector<double> profile[kEntries];
};

struct Drawings {
  Drawing drawing[kDrawingSlots];
  int32_t used = 0;  // slots in use
  int32_t end = 0;   // one past the highest slot that may be in use
  int32_t first_free = 0;  // no slot below this one is free
  // The rectangle the layer covered when last painted (inclusive corners);
  // painted_x1 < painted_x0 when nothing was painted.
  int32_t painted_x0 = 0, painted_y0 = 0, painted_x1 = -1, painted_y1 = -1;
  EllipseCache ellipses;
};

// Start-up: empty drawing table.
void init_drawings(Player& p);
// Paints every drawing into the screen buffer, in slot order.
void paint_drawings(Player& p);
// Marks, with mark_dirty, the rectangle the layer covered this frame,
// so that the partial restore erases shapes that move or go away.
void mark_drawing_boxes(Player& p);
// True when any drawing slot is in use (the depth passes' gate).
bool drawings_in_use(const Player& p);

// Table operations behind the built-ins (results as the built-ins').
int32_t draw(Player& p, int32_t type, int32_t colour, int32_t opacity, int32_t region,
             int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t move_draw(Player& p, int32_t handle, int32_t colour, int32_t opacity, int32_t x0,
                  int32_t y0, int32_t x1, int32_t y1);
int32_t delete_draw(Player& p, int32_t handle);

// The shape painters, over any byte surface. `color` and `line_fx` are the
// current colour and opacity; the clip window is clipx0 <= x < clipx1,
// clipy0 <= y < clipy1 and must lie inside the surface.
struct Pen {
  uint8_t* dst = nullptr;
  int32_t pitch = 0;
  int32_t clipx0 = 0, clipx1 = 0, clipy0 = 0, clipy1 = 0;
  const uint8_t* ghost = nullptr;  // 256 x 256 translucency table
  int32_t color = 0;
  int32_t line_fx = 15;
  EllipseCache* ellipses = nullptr;  // optional: speeds up draw_ellipse
};

void line_pixel(const Pen& pen, int64_t x, int64_t y);
void line(const Pen& pen, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
void draw_box(const Pen& pen, int64_t x, int64_t y, int64_t w, int64_t h);
void draw_filled_box(const Pen& pen, int64_t x, int64_t y, int64_t w, int64_t h);
void draw_ellipse(const Pen& pen, bool filled, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// The rows of an ellipse inscribed in the box (x0, y0)-(x1, y1): record i
// spans left..right on rows top and bottom (the mirrored row). Returns the
// count (0 for a box taller than 1024 rows).
struct EllipseRow {
  int32_t left, right, top, bottom;
};
inline constexpr int kMaxEllipseRows = 1025;
int ellipse_rows(int64_t x0, int64_t y0, int64_t x1, int64_t y1, EllipseRow* rows,
                 EllipseCache* cache = nullptr);

}  // namespace ornqx
