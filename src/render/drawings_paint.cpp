// Painting the drawings layer: every shape in slot order, each clipped to
// its region.
#include <algorithm>

#include "render/drawings.h"
#include "runtime/player.h"

namespace ornqx {

void paint_drawings(Player& p) {
  Drawings& d = p.drawings;
  Screen& s = p.screen;
  if (s.composition.size() < static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) return;
  d.painted_x0 = d.painted_y0 = 0;
  d.painted_x1 = d.painted_y1 = -1;
  Pen pen;
  pen.dst = s.composition.data();
  pen.pitch = s.width;
  pen.ghost = p.palette.ghost;
  pen.ellipses = &d.ellipses;
  for (int k = 0; k < d.end; k++) {
    const Drawing& dr = d.drawing[k];
    if (dr.type == shape::none) continue;
    const int64_t bx = std::min(dr.x0, dr.x1), by = std::min(dr.y0, dr.y1);
    const int64_t bw = std::abs(static_cast<int64_t>(dr.x1) - dr.x0) + 1;
    const int64_t bh = std::abs(static_cast<int64_t>(dr.y1) - dr.y0) + 1;
    const Region& r = s.region[dr.region & 31];
    if (r.x0 >= bx + bw || bx >= r.x1 || r.y0 >= by + bh || by >= r.y1) continue;
    // A region kept from a larger screen mode is cut to the present one.
    pen.clipx0 = std::max(r.x0, 0);
    pen.clipx1 = std::min(r.x1, s.width);
    pen.clipy0 = std::max(r.y0, 0);
    pen.clipy1 = std::min(r.y1, s.height);
    if (pen.clipx0 >= pen.clipx1 || pen.clipy0 >= pen.clipy1) continue;
    // What this shape can touch: its box inside the clip window.
    const int32_t px0 = static_cast<int32_t>(std::max<int64_t>(bx, pen.clipx0));
    const int32_t py0 = static_cast<int32_t>(std::max<int64_t>(by, pen.clipy0));
    const int32_t px1 = static_cast<int32_t>(std::min<int64_t>(bx + bw, pen.clipx1) - 1);
    const int32_t py1 = static_cast<int32_t>(std::min<int64_t>(by + bh, pen.clipy1) - 1);
    if (px0 > px1 || py0 > py1) continue;
    if (d.painted_x1 < d.painted_x0) {
      d.painted_x0 = px0, d.painted_y0 = py0, d.painted_x1 = px1, d.painted_y1 = py1;
    } else {
      d.painted_x0 = std::min(d.painted_x0, px0), d.painted_y0 = std::min(d.painted_y0, py0);
      d.painted_x1 = std::max(d.painted_x1, px1), d.painted_y1 = std::max(d.painted_y1, py1);
    }
    pen.color = dr.colour;
    pen.line_fx = dr.opacity;
    switch (dr.type) {
      case shape::line: line(pen, dr.x0, dr.y0, dr.x1, dr.y1); break;
      case shape::box: draw_box(pen, bx, by, bw, bh); break;
      case shape::filled_box: draw_filled_box(pen, bx, by, bw, bh); break;
      case shape::ellipse: draw_ellipse(pen, false, bx, by, bx + bw - 1, by + bh - 1); break;
      case shape::filled_ellipse: draw_ellipse(pen, true, bx, by, bx + bw - 1, by + bh - 1); break;
    }
  }
}

void mark_drawing_boxes(Player& p) {
  const Drawings& d = p.drawings;
  if (d.painted_x1 < d.painted_x0) return;
  mark_dirty(p, d.painted_x0, d.painted_y0, d.painted_x1 - d.painted_x0 + 1,
                  d.painted_y1 - d.painted_y0 + 1);
}

}  // namespace ornqx
