// Painting the drawings layer: every shape in slot order, each clipped to
// its region.
#include <algorithm>

#include "render/drawings.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// The box a drawing covers.
struct ShapeBox {
  int64_t x, y, w, h;
};

ShapeBox box_of(const Drawing& dr) {
  return {std::min(dr.x0, dr.x1), std::min(dr.y0, dr.y1), std::abs(static_cast<int64_t>(dr.x1) - dr.x0) + 1,
          std::abs(static_cast<int64_t>(dr.y1) - dr.y0) + 1};
}

// Clips the pen to the drawing's region, cut to the present screen (a
// region may be kept from a larger mode); false when the shape cannot
// touch the screen.
bool clip_to_region(const Screen& s, const Drawing& dr, const ShapeBox& b, Pen& pen) {
  const Region& r = s.region[dr.region & 31];
  if (r.x0 >= b.x + b.w || b.x >= r.x1 || r.y0 >= b.y + b.h || b.y >= r.y1) return false;
  pen.clipx0 = std::max(r.x0, 0);
  pen.clipx1 = std::min(r.x1, s.width);
  pen.clipy0 = std::max(r.y0, 0);
  pen.clipy1 = std::min(r.y1, s.height);
  return pen.clipx0 < pen.clipx1 && pen.clipy0 < pen.clipy1;
}

// Adds what the shape can touch (its box inside the clip window) to the
// layer's painted box; false when that is nothing.
bool add_painted_box(Drawings& d, const ShapeBox& b, const Pen& pen) {
  const int32_t px0 = static_cast<int32_t>(std::max<int64_t>(b.x, pen.clipx0));
  const int32_t py0 = static_cast<int32_t>(std::max<int64_t>(b.y, pen.clipy0));
  const int32_t px1 = static_cast<int32_t>(std::min<int64_t>(b.x + b.w, pen.clipx1) - 1);
  const int32_t py1 = static_cast<int32_t>(std::min<int64_t>(b.y + b.h, pen.clipy1) - 1);
  if (px0 > px1 || py0 > py1) return false;
  if (d.painted_x1 < d.painted_x0) {
    d.painted_x0 = px0, d.painted_y0 = py0, d.painted_x1 = px1, d.painted_y1 = py1;
  } else {
    d.painted_x0 = std::min(d.painted_x0, px0), d.painted_y0 = std::min(d.painted_y0, py0);
    d.painted_x1 = std::max(d.painted_x1, px1), d.painted_y1 = std::max(d.painted_y1, py1);
  }
  return true;
}

void draw_shape(const Pen& pen, const Drawing& dr, const ShapeBox& b) {
  switch (dr.type) {
    case shape::line: line(pen, dr.x0, dr.y0, dr.x1, dr.y1); break;
    case shape::box: draw_box(pen, b.x, b.y, b.w, b.h); break;
    case shape::filled_box: draw_filled_box(pen, b.x, b.y, b.w, b.h); break;
    case shape::ellipse: draw_ellipse(pen, false, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1); break;
    case shape::filled_ellipse: draw_ellipse(pen, true, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1); break;
  }
}

}  // namespace

void paint_drawings(Player& p) {
  Drawings& d = p.drawings;
  Screen& s = p.screen;
  if (s.composition.size() < static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) return;
  d.painted_x0 = d.painted_y0 = 0;
  d.painted_x1 = d.painted_y1 = -1;
  Pen pen;
  pen.dst = s.composition.data();
  pen.pitch = s.width;
  pen.ghost = d.end > 0 ? ghost_table(p) : p.palette.ghost;
  pen.ellipses = &d.ellipses;
  for (int k = 0; k < d.end; k++) {
    const Drawing& dr = d.drawing[k];
    if (dr.type == shape::none) continue;
    const ShapeBox b = box_of(dr);
    if (!clip_to_region(s, dr, b, pen) || !add_painted_box(d, b, pen)) continue;
    pen.color = dr.colour;
    pen.line_fx = dr.opacity;
    draw_shape(pen, dr, b);
  }
}

void mark_drawing_boxes(Player& p) {
  const Drawings& d = p.drawings;
  if (d.painted_x1 < d.painted_x0) return;
  mark_dirty(p, d.painted_x0, d.painted_y0, d.painted_x1 - d.painted_x0 + 1,
                  d.painted_y1 - d.painted_y0 + 1);
}

}  // namespace ornqx
