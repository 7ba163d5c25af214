// Objects: each column of an object that lies in the rows still open when
// its record comes up becomes a masked span; walls drawn later (farther)
// may still fill around it, so the spans are drawn last, farthest first,
// skipping transparent texels or mixing through the translucency table.
#include <algorithm>

#include "mode8/draw_spans.h"
#include "mode8/view_draw.h"
#include "runtime/player.h"

namespace ornqx::world {
namespace {

constexpr int32_t kObjectShown = 1 << 25;  // an object with a span recorded in a view

}  // namespace

MaskedSpan* new_masked_span(ViewDrawing& d) {
  // The list is full: further spans are dropped (never written over others).
  if (d.masked_used >= kMaxMaskedSpans || d.masked_used >= static_cast<int32_t>(d.masked.size())) return nullptr;
  return &d.masked[static_cast<size_t>(d.masked_used++)];
}

void draw_object(Pass& s, DrawRecord& r) {
  Object& o = *r.object;
  if (!o.texture) return;
  Texture& t = *o.texture;
  const int32_t columns = sprite_columns(t), rows = sprite_rows(t);
  if (columns <= 0 || rows <= 0) return;
  const View& v = s.view;
  ViewDrawing& d = s.d;
  const Fixed scale = fix_quotient(v.projection_v, r.left_depth);
  const Fixed top = add_wrap(to_fixed(v.horizon),
                             fix_mul(sub_wrap(v.eye_z, add_wrap(o.visual_z, to_fixed(rows - 1))), scale));
  const Fixed bottom = add_wrap(top, mul_wrap(rows, scale));
  if (bottom <= 0 || top >= to_fixed(v.height) || bottom <= top) return;
  const Fixed step = fix_quotient(to_fixed(rows), sub_wrap(bottom, top));
  if (step <= 0) return;
  const uint8_t* pixels = sprite_pixels(s.p, t);
  const bool translucent = (o.flags & object_flag::translucent) != 0;
  const uint8_t* table = translucent ? ghost_table(s.p) : nullptr;
  if (!translucent) {
    const Fixed fog = fog_level(s, r.left_depth);
    table = s.m8.palette.light[clamp_light(fog > 0 ? fog >> kFixedShift : 0)];
  }
  if (!table) return;
  const int64_t texels_end = int64_t{rows} << kFixedShift;
  const int32_t first_row = top >> kFixedShift, end_row = bottom >> kFixedShift;
  bool shown = false;
  Fixed pos = r.left_offset;
  for (int32_t x = r.first; x < r.end; ++x, pos = add_wrap(pos, r.left_width)) {
    int32_t u = pos >> kFixedShift;
    if (o.mirror) u = columns - 1 - u;
    if (u < 0 || u >= columns) continue;
    const int32_t y0 = std::max(first_row, d.top[static_cast<size_t>(x)]);
    const int32_t y1 = std::min(end_row, d.bottom[static_cast<size_t>(x)]);
    if (y0 >= y1) continue;
    const Fixed texel = fix_mul(sub_wrap(to_fixed(y0 + 1), top), step);
    if (texel < 0 || texel >= texels_end) continue;
    // Rows past the texture's last texel row are left out.
    const int64_t n = std::min<int64_t>(y1 - y0, (texels_end - texel + step - 1) / step);
    MaskedSpan* m = new_masked_span(d);
    if (!m) break;
    m->column = pixels + static_cast<size_t>(u) * static_cast<size_t>(rows);
    m->table = table;
    m->destination = v.target + static_cast<ptrdiff_t>(y0) * v.row_pitch + x;
    m->v = texel;
    m->step = step;
    m->length = static_cast<int32_t>(n);
    m->mask = 0;
    m->translucent = translucent;
    m->wall = false;
    shown = true;
  }
  if (shown) o.flags |= kObjectShown;
}

void draw_masked(Pass& s) {
  ViewDrawing& d = s.d;
  const int32_t pitch = s.view.row_pitch;
  for (int32_t i = d.masked_used - 1; i >= 0; --i) {
    const MaskedSpan& m = d.masked[static_cast<size_t>(i)];
    if (m.length <= 0) continue;
    if (m.wall) {
      if (m.translucent)
        draw_translucent_wall_span(m.destination, pitch, m.length, m.column, m.v, m.step, m.mask, m.table);
      else
        draw_masked_wall_span(m.destination, pitch, m.length, m.column, m.v, m.step, m.mask, m.table);
    } else if (m.translucent) {
      draw_translucent_object_span(m.destination, pitch, m.length, m.column, m.v, m.step, m.table);
    } else {
      draw_masked_object_span(m.destination, pitch, m.length, m.column, m.v, m.step, m.table);
    }
  }
}

}  // namespace ornqx::world
