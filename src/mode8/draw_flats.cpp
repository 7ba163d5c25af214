// Floors and ceilings as horizontal spans: as a wall's drawing walks its
// columns, each row that enters a surface's range starts a span and each
// row that leaves it draws the span so far. A row's constants (distance,
// light, texture position at the left edge and step) depend only on the row
// and the sector, so they are kept per row until another sector uses it.
// Surfaces without a texture show the sky, drawn column by column.
#include <algorithm>

#include "mode8/draw_spans.h"
#include "mode8/view_draw.h"
#include "runtime/player.h"

namespace ornqx::world {
namespace {

constexpr int32_t kRelativeTextures = 1 << 1;  // sector flag: textures follow the sector's first point

uint32_t pack(Fixed u, Fixed v, int32_t shift) {
  return (static_cast<uint32_t>(v >> shift) << 16) | (static_cast<uint32_t>(u >> shift) & 0xFFFFu);
}

void compute_row(const Pass& s, FloorRow& row, int32_t y, const Surface& f) {
  const View& v = s.view;
  const Sector& sector = *f.sector;
  const Fixed height = y >= v.horizon ? sector.floor : sector.ceiling;
  const Fixed rows = y == v.horizon ? kOne : to_fixed(y - v.horizon);
  const Fixed dist = fix_mul(fix_quotient(sub_wrap(v.eye_z, height), rows), v.projection_v);
  const Fixed fog = fog_level(s, dist);
  row.light = s.m8.palette.light[clamp_light(sector.fade + (fog > 0 ? fog >> kFixedShift : 0))];
  const Fixed edge = fix_mul(dist, kEdgeDistanceFactor);
  Fixed u = add_wrap(s.d.camera_x, fix_mul(edge, v.left_cos));
  Fixed w = add_wrap(-s.d.camera_y, fix_mul(edge, v.left_sin));
  if ((sector.flags & kRelativeTextures) && sector.wall_count > 0 && sector.walls[0] && sector.walls[0]->p1) {
    const Point& origin = *sector.walls[0]->p1;
    u = sub_wrap(u, origin.x);
    w = add_wrap(w, origin.y);
  }
  row.shift = f.texture->shift;
  row.pixels = f.pixels;
  row.left_position = pack(u, w, row.shift);
  row.step = pack(fix_mul(edge, v.step_cos), fix_mul(edge, v.step_sin), row.shift);
  row.sector = f.sector;
}

void start_span(const Pass& s, int32_t y, int32_t x, const Surface& f) {
  FloorRow& row = s.d.rows[static_cast<size_t>(y)];
  if (row.sector != f.sector) compute_row(s, row, y, f);
  row.first = x;
}

void end_span(const Pass& s, int32_t y, int32_t x) {
  const FloorRow& row = s.d.rows[static_cast<size_t>(y)];
  if (x <= row.first || !row.pixels) return;
  // The position at the span's first column, as that many steps from the
  // left edge would give it.
  const uint32_t pos = row.left_position + static_cast<uint32_t>(row.first) * row.step;
  draw_floor_span(s.view.target + static_cast<ptrdiff_t>(y) * s.view.row_pitch + row.first, x - row.first,
                  row.pixels, pos, row.step, row.shift, row.light);
}

}  // namespace

void reset_surfaces(Pass& s) {
  for (int32_t y = 0; y < s.view.height; ++y) s.d.rows[static_cast<size_t>(y)].sector = nullptr;
}

void begin_surface(Pass& s, Surface& f, Sector* sector, Texture* texture) {
  f = Surface{};
  f.sector = sector;
  if (!texture) return;
  const int32_t side = texture->width;
  if (side <= 0 || (side & (side - 1)) != 0 || (1 << texture->shift) != side) return;  // the sky instead
  f.texture = texture;
  f.pixels = surface_pixels(s.p, *texture);
}

void update_surface(Pass& s, Surface& f, int32_t x, int32_t top, int32_t bottom) {
  if (!f.texture) {
    if (top < bottom) draw_sky_column(s, x, top, bottom);
    return;
  }
  const int32_t was_top = f.top, was_bottom = f.bottom;
  if (top >= bottom) top = bottom = 0;
  f.top = top;
  f.bottom = bottom;
  if (was_top >= was_bottom) {
    for (int32_t y = top; y < bottom; ++y) start_span(s, y, x, f);
    return;
  }
  if (top >= bottom) {
    for (int32_t y = was_top; y < was_bottom; ++y) end_span(s, y, x);
    return;
  }
  // Rows that left the range above and below it, then rows that entered it.
  for (int32_t y = was_top, e = std::min(was_bottom, top); y < e; ++y) end_span(s, y, x);
  for (int32_t y = std::max(was_top, bottom); y < was_bottom; ++y) end_span(s, y, x);
  for (int32_t y = top, e = std::min(bottom, was_top); y < e; ++y) start_span(s, y, x, f);
  for (int32_t y = std::max(top, was_bottom); y < bottom; ++y) start_span(s, y, x, f);
}

void draw_sky_column(Pass& s, int32_t x, int32_t top, int32_t bottom) {
  const ViewDrawing& d = s.d;
  const View& v = s.view;
  if (!d.sky_pixels || top >= bottom) return;
  // The sky position steps by the horizontal scale per column from column 0.
  const int64_t width = int64_t{d.sky_columns} << kFixedShift;
  int64_t pos = (int64_t{d.sky_start} + int64_t{x} * v.sky_scale_x) % width;
  if (pos < 0) pos += width;
  const uint8_t* column = d.sky_pixels + static_cast<size_t>(pos >> kFixedShift) * static_cast<size_t>(d.sky_rows);
  const int64_t first = int64_t{top - v.horizon + v.height} * v.sky_scale_y;
  const int64_t rows_end = int64_t{d.sky_rows} << kFixedShift;
  if (first < 0 || first >= rows_end || v.sky_scale_y < 0) return;
  int64_t n = bottom - top;
  if (v.sky_scale_y > 0) n = std::min<int64_t>(n, (rows_end - first + v.sky_scale_y - 1) / v.sky_scale_y);
  draw_object_span(v.target + static_cast<ptrdiff_t>(top) * v.row_pitch + x, v.row_pitch, static_cast<int32_t>(n),
                   column, static_cast<Fixed>(first), v.sky_scale_y, s.m8.palette.light[0]);
}

}  // namespace ornqx::world
