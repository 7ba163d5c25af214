// Walls, column by column within each column's open rows: a one-sided wall
// fills them (ceiling above, the wall, floor below) and closes the column;
// a portal draws its upper and lower parts and leaves the opening between
// them open for the sector behind, which it then has scanned.
#include <algorithm>
#include <cstdlib>

#include "mode8/draw_spans.h"
#include "mode8/view_draw.h"
#include "runtime/player.h"

namespace ornqx::world {
namespace {

constexpr Fixed kHeightReach = 1024 * kOne;  // beyond it, near walls fold heights back
constexpr Fixed kHeightFold = 512 * kOne;
constexpr int32_t kSeeThrough = wall_flag::two_sided | wall_flag::translucent;

// What steps along a wall record from column to column: the scale Pv / depth
// (linear in screen x), the two offsets that place the column's ray on the
// wall, and the light level growing with the fog.
struct WallColumns {
  Fixed scale = 0, scale_step = 0;
  Fixed a = 0, b = 0, a_step = 0, b_step = 0;
  Fixed light = 0, light_step = 0;
  bool near = false;  // an end nearer than Pv: heights are folded into reach

  WallColumns(const Pass& s, const DrawRecord& r, int32_t fade) {
    const Fixed pv = s.view.projection_v;
    const Fixed left = fix_quotient(pv, r.left_depth), right = fix_quotient(pv, r.right_depth);
    const int32_t columns = r.end - r.first;
    scale = left;
    scale_step = sub_wrap(right, left) / columns;
    a = r.left_offset, b = r.right_offset;
    a_step = r.left_width, b_step = r.right_width;
    near = left > kOne || right > kOne;
    const Fixed fog = fog_level(s, r.left_depth);
    light = add_wrap(to_fixed(fade), fog > 0 ? fog : 0);
    if (s.m8.fog_on)
      light_step = fix_quotient(sub_wrap(r.right_depth, r.left_depth) / columns, s.view.fog_range);
  }
  void advance() {
    scale = add_wrap(scale, scale_step);
    a = add_wrap(a, a_step);
    b = add_wrap(b, b_step);
    light = add_wrap(light, light_step);
  }
  // The fraction of the way along the wall where this column's ray meets it.
  Fixed along() const { return fix_quotient(a, sub_wrap(a, b)); }
  int32_t light_row() const { return clamp_light(light >> kFixedShift); }
};

// A height the wall's rows are computed from: far from the eye, while the
// wall is near, folded back into 512 .. 1024 units so that the products
// stay in range.
Fixed height_in_reach(const Pass& s, const WallColumns& c, Fixed h) {
  if (!c.near) return h;
  const int64_t d = int64_t{s.view.eye_z} - h;
  if (d <= kHeightReach && d >= -kHeightReach) return h;
  const int64_t fold = kHeightFold + std::llabs(d) % kHeightFold;
  return static_cast<Fixed>(static_cast<uint32_t>(d > 0 ? int64_t{s.view.eye_z} - fold : int64_t{s.view.eye_z} + fold));
}

// The row of height h in 2.14 fixed point, and as a whole row (toward
// minus infinity).
int32_t exact_row(const Pass& s, Fixed scale, Fixed h) {
  return add_wrap(s.view.horizon << kRowFraction, fix_mul(scale, sub_wrap(s.view.eye_z, h) >> 2));
}
int32_t whole_row(int32_t exact) { return exact >> kRowFraction; }

// World units of texture per screen row between two heights' exact rows.
Fixed texel_step(Fixed upper, Fixed lower, int32_t exact_upper, int32_t exact_lower) {
  const int64_t rows = int64_t{exact_lower} - exact_upper;
  const int64_t h = int64_t{upper} - lower;
  if (rows == 0) return static_cast<Fixed>(h);
  return static_cast<Fixed>(static_cast<uint64_t>((h * (int64_t{1} << kRowFraction)) / rows));
}

// The texel row at the first drawn row `row`, whose height lies at `exact`.
Fixed first_texel(int32_t row, int32_t exact, Fixed step, Fixed offset) {
  const int64_t fraction = ((int64_t{row} + 1) << kRowFraction) - exact;  // 2.14
  const uint64_t product = static_cast<uint64_t>(fraction * 4) * static_cast<uint64_t>(int64_t{step});
  return add_wrap(static_cast<Fixed>(static_cast<uint32_t>(product >> kFixedShift)), offset);
}

// A wall texture prepared for drawing: its pixels, side and column.
struct WallTexture {
  const uint8_t* pixels = nullptr;
  int32_t side = 0, shift = 0;

  WallTexture(Player& p, Texture* t) {
    if (!t) return;
    pixels = surface_pixels(p, *t);
    side = t->width;
    shift = t->shift;
    if (side <= 0 || (side & (side - 1)) != 0 || (1 << shift) != side) pixels = nullptr;
  }
  const uint8_t* column(int32_t u) const { return pixels + (static_cast<size_t>(u & (side - 1)) << shift); }
};

// The texture column the wall shows in the current screen column.
int32_t wall_texture_column(const Wall& w, const WallColumns& c) {
  return add_wrap(fix_mul(c.along(), w.length), w.texture_x) >> kFixedShift;
}

uint8_t* pixel_at(const Pass& s, int32_t x, int32_t row) {
  return s.view.target + static_cast<ptrdiff_t>(row) * s.view.row_pitch + x;
}

void draw_part(Pass& s, int32_t x, int32_t top, int32_t bottom, const WallTexture& t, int32_t u, Fixed v,
               Fixed step, const uint8_t* light) {
  if (top >= bottom) return;
  if (!t.pixels) {
    draw_sky_column(s, x, top, bottom);
    return;
  }
  draw_wall_span(pixel_at(s, x, top), s.view.row_pitch, bottom - top, t.column(u), v, step, t.side - 1, light);
}

void close_column(ViewDrawing& d, int32_t x, int32_t top, int32_t bottom) {
  d.top[static_cast<size_t>(x)] = top;
  d.bottom[static_cast<size_t>(x)] = bottom;
  if (top >= bottom) ++d.closed;
}

// Ends the runs of the ceiling and the floor at column x: neither shows there.
void end_surface_runs(Pass& s, Surface& ceiling, Surface& floor, int32_t x) {
  update_surface(s, ceiling, x, 0, 0);
  update_surface(s, floor, x, 0, 0);
}

// The rows [top, bottom) still open in column x; false for a closed
// column, where neither surface shows.
bool open_rows(Pass& s, Surface& ceiling, Surface& floor, int32_t x, int32_t& top, int32_t& bottom) {
  top = s.d.top[static_cast<size_t>(x)];
  bottom = s.d.bottom[static_cast<size_t>(x)];
  if (top < bottom) return true;
  end_surface_runs(s, ceiling, floor, x);
  return false;
}

}  // namespace

namespace {

// The ceiling of column x down to row yc, its run continued; yc is cut to
// the open rows [top, bottom). False when the ceiling covers the whole
// column beyond the horizon.
bool fit_ceiling(Pass& s, Surface& ceiling, int32_t x, int32_t top, int32_t bottom, int32_t& yc) {
  if (yc <= top) {
    update_surface(s, ceiling, x, 0, 0);
    yc = top;
  } else if (yc <= bottom) {
    update_surface(s, ceiling, x, top, yc);
  } else if (top < s.view.horizon) {
    update_surface(s, ceiling, x, top, bottom);
    yc = bottom;
  } else {
    return false;
  }
  return true;
}

// The floor of column x from row yf, as fit_ceiling does for the ceiling.
bool fit_floor(Pass& s, Surface& floor, int32_t x, int32_t top, int32_t bottom, int32_t& yf) {
  if (yf >= bottom) {
    update_surface(s, floor, x, 0, 0);
    yf = bottom;
  } else if (yf >= top) {
    update_surface(s, floor, x, yf, bottom);
  } else if (bottom > s.view.horizon) {
    update_surface(s, floor, x, top, bottom);
    yf = top;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void draw_simple_wall(Pass& s, DrawRecord& r) {
  Wall& w = *r.wall;
  Sector* sector = w.front;
  if (!sector) return;
  ViewDrawing& d = s.d;
  Surface ceiling, floor;
  begin_surface(s, ceiling, sector, sector->ceiling_texture);
  begin_surface(s, floor, sector, sector->floor_texture);
  const WallTexture middle(s.p, w.middle);
  WallColumns c(s, r, w.fade);
  const Fixed ceiling_h = height_in_reach(s, c, sector->ceiling);
  const Fixed floor_h = height_in_reach(s, c, sector->floor);

  for (int32_t x = r.first; x < r.end; ++x, c.advance()) {
    int32_t top, bottom;
    if (!open_rows(s, ceiling, floor, x, top, bottom)) continue;
    const int32_t exact_c = exact_row(s, c.scale, ceiling_h), exact_f = exact_row(s, c.scale, floor_h);
    int32_t yc = whole_row(exact_c), yf = whole_row(exact_f);
    // A ceiling or floor that covers the column leaves it as it is, counted as closed.
    if (!fit_ceiling(s, ceiling, x, top, bottom, yc) || !fit_floor(s, floor, x, top, bottom, yf)) {
      ++d.closed;
      continue;
    }
    if (yc < yf && middle.pixels) {
      const Fixed step = texel_step(ceiling_h, floor_h, exact_c, exact_f);
      draw_part(s, x, yc, yf, middle, wall_texture_column(w, c) + 1, first_texel(yc, exact_c, step, w.texture_y),
                step, s.m8.palette.light[c.light_row()]);
    } else if (yc < yf) {
      draw_sky_column(s, x, yc, yf);
    }
    // The wall fills what was open: the column is closed, even where a
    // ceiling below its floor left the floor's row above the ceiling's.
    d.top[static_cast<size_t>(x)] = yf;
    d.bottom[static_cast<size_t>(x)] = std::min(yc, yf);
    ++d.closed;
  }
  end_surface_runs(s, ceiling, floor, r.end);
  w.flags |= wall_flag::drawn;
}

namespace {

// Which heights bound a portal's opening: the far sector's where they lie
// between the near sector's, else the near one's.
enum class Bound { near_ceiling, near_floor, far_height };

// What stays the same along a two-sided wall: its sectors seen from the
// eye's side, their heights in reach, the opening's bounds and the textures.
struct Portal {
  Wall& wall;
  Sector* near;
  Sector* far;
  Fixed near_ceiling = 0, near_floor = 0, far_ceiling = 0, far_floor = 0;
  Fixed upper_rise = 0;  // how far the upper part's texture starts below the near ceiling
  Bound upper_bound = Bound::near_ceiling, lower_bound = Bound::near_floor;
  bool see_through = false, translucent = false;
  WallTexture upper, middle, lower;

  Portal(Pass& s, const DrawRecord& r, const WallColumns& c, Sector* near_side, Sector* far_side)
      : wall(*r.wall), near(near_side), far(far_side), upper(s.p, wall.upper), middle(s.p, wall.middle),
        lower(s.p, wall.lower) {
    near_ceiling = height_in_reach(s, c, near->ceiling), near_floor = height_in_reach(s, c, near->floor);
    far_ceiling = height_in_reach(s, c, far->ceiling), far_floor = height_in_reach(s, c, far->floor);
    // From the stored heights, not the folded ones.
    upper_bound = (far->ceiling < near->ceiling && far->ceiling > near->floor) ? Bound::far_height
                  : far->ceiling >= near->ceiling                             ? Bound::near_ceiling
                                                                              : Bound::near_floor;
    lower_bound = (far->floor > near->floor && far->floor < near->ceiling) ? Bound::far_height
                  : far->floor <= near->floor                             ? Bound::near_floor
                                                                          : Bound::near_ceiling;
    upper_rise = sub_wrap(far_ceiling, near_ceiling);
    see_through = (wall.flags & kSeeThrough) != 0;
    translucent = (wall.flags & wall_flag::translucent) != 0;
  }
};

// The rows of a portal in one column: a and b the near sector's ceiling and
// floor, c and d the opening's top and bottom; exact (2.14) and whole.
struct PortalRows {
  int32_t exact_a, exact_b, exact_c, exact_d;
  int32_t ya, yb, yc, yd;
};

PortalRows portal_rows(const Pass& s, const WallColumns& c, const Portal& w) {
  PortalRows y{};
  y.exact_a = exact_row(s, c.scale, w.near_ceiling), y.exact_b = exact_row(s, c.scale, w.near_floor);
  y.exact_c = w.upper_bound == Bound::far_height    ? exact_row(s, c.scale, w.far_ceiling)
              : w.upper_bound == Bound::near_ceiling ? y.exact_a
                                                     : y.exact_b;
  y.exact_d = w.lower_bound == Bound::far_height  ? exact_row(s, c.scale, w.far_floor)
              : w.lower_bound == Bound::near_floor ? y.exact_b
                                                   : y.exact_a;
  y.ya = whole_row(y.exact_a), y.yb = whole_row(y.exact_b), y.yc = whole_row(y.exact_c), y.yd = whole_row(y.exact_d);
  return y;
}

// Continues the near sector's ceiling and floor in column x (open rows
// [top, bottom)) and cuts the rows to what shows of the wall. False when the
// column shows only the ceiling or only the floor beyond the horizon: the
// wall draws nothing there.
bool fit_near_surfaces(Pass& s, Surface& ceiling, Surface& floor, int32_t x, int32_t top, int32_t bottom,
                       PortalRows& y) {
  const int32_t horizon = s.view.horizon;
  if (y.ya <= top) {
    update_surface(s, ceiling, x, 0, 0);
    y.ya = top;
    if (y.yc <= top) y.yc = top;
    if (y.yd <= top) y.yd = top;
  } else if (y.ya <= bottom) {
    if (y.ya < horizon) update_surface(s, ceiling, x, top, y.ya);
  } else if (top >= horizon) {
    return false;
  } else {
    y.ya = y.yb = y.yc = y.yd = bottom;
    if (bottom < horizon) update_surface(s, ceiling, x, top, bottom);
  }
  if (y.yb >= bottom) {
    update_surface(s, floor, x, 0, 0);
    y.yb = bottom;
    if (y.yd >= bottom) y.yd = bottom;
    if (y.yc >= bottom) y.yc = bottom;
  } else if (y.yb >= top) {
    if (y.yb > horizon) update_surface(s, floor, x, y.yb, bottom);
  } else if (bottom <= horizon) {
    return false;
  } else {
    y.ya = y.yb = y.yc = y.yd = top;
    if (top > horizon) update_surface(s, floor, x, top, bottom);
  }
  return true;
}

// Queues the see-through middle texture of column x, drawn once the sector
// behind has been.
void queue_see_through_middle(Pass& s, const Portal& w, const WallColumns& c, int32_t x, int32_t u,
                              const PortalRows& y, Fixed step) {
  MaskedSpan* m = new_masked_span(s.d);
  if (!m) return;
  m->column = w.middle.column(u);
  m->table = w.translucent ? ghost_table(s.p) : s.m8.palette.light[c.light_row()];
  m->destination = pixel_at(s, x, y.yc);
  m->v = first_texel(y.yc, y.exact_c, step, w.wall.texture_y);
  m->step = step;
  m->length = y.yd - y.yc;
  m->mask = w.middle.side - 1;
  m->translucent = w.translucent;
  m->wall = true;
  if (!m->table) m->length = 0;
}

// Draws the upper and lower parts of column x and the middle between them
// (or queues it when it is see-through); true when the sector behind shows
// through the opening.
bool draw_portal_parts(Pass& s, const Portal& w, const WallColumns& c, int32_t x, int32_t top, int32_t bottom,
                       PortalRows& y) {
  // Sectors whose floor lies above their ceiling could put the rows
  // outside the open ones: every drawn range stays inside them.
  y.ya = std::clamp(y.ya, top, bottom), y.yb = std::clamp(y.yb, top, bottom);
  y.yc = std::clamp(y.yc, y.ya, bottom), y.yd = std::clamp(y.yd, top, y.yb);
  const Fixed step = texel_step(w.near_ceiling, w.near_floor, y.exact_a, y.exact_b);
  const uint8_t* light = s.m8.palette.light[c.light_row()];
  const int32_t u = wall_texture_column(w.wall, c);
  draw_part(s, x, y.ya, y.yc, w.upper, u, add_wrap(first_texel(y.ya, y.exact_a, step, w.upper_rise), w.wall.texture_y),
            step, light);
  draw_part(s, x, y.yd, y.yb, w.lower, u, first_texel(y.yd, y.exact_d, step, w.wall.texture_y), step, light);
  if (y.yc >= y.yd) return false;
  if (!w.middle.pixels) return true;
  if (w.see_through) {
    queue_see_through_middle(s, w, c, x, u, y, step);
    return true;
  }
  draw_part(s, x, y.yc, y.yd, w.middle, u, first_texel(y.yc, y.exact_c, step, w.wall.texture_y), step, light);
  return false;
}

}  // namespace

void draw_complex_wall(Pass& s, DrawRecord& r) {
  Wall& wall = *r.wall;
  const bool flipped = (r.flags & record_flag::flipped) != 0;
  Sector* near = flipped ? wall.back : wall.front;
  Sector* far = flipped ? wall.front : wall.back;
  if (!near || !far) return;
  Surface ceiling, floor;
  begin_surface(s, ceiling, near, near->ceiling_texture);
  begin_surface(s, floor, near, near->floor_texture);
  WallColumns c(s, r, wall.fade);
  const Portal w(s, r, c, near, far);
  bool far_seen = false;

  for (int32_t x = r.first; x < r.end; ++x, c.advance()) {
    int32_t top, bottom;
    if (!open_rows(s, ceiling, floor, x, top, bottom)) continue;
    PortalRows y = portal_rows(s, c, w);
    if (!fit_near_surfaces(s, ceiling, floor, x, top, bottom, y)) {
      y.yc = top;
      y.yd = bottom;
    } else if (draw_portal_parts(s, w, c, x, top, bottom, y)) {
      far_seen = true;
    }
    // The interval left open: the opening for see-through walls, else none;
    // never more than was open before.
    if (w.see_through)
      close_column(s.d, x, std::max(y.yc, top), std::min(y.yd, bottom));
    else
      close_column(s.d, x, std::max(y.yb, top), std::min(y.ya, bottom));
  }
  end_surface_runs(s, ceiling, floor, r.end);
  wall.flags |= wall_flag::drawn;
  if (far_seen) scan_sector(s, far);
}

}  // namespace ornqx::world
