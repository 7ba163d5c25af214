// The scan of a pass: from the camera's sector outward, each wall that can
// show becomes a draw record over the screen columns it covers, and each
// object with a texture for this view likewise. Sectors behind portals are
// entered here only where the camera stands (almost) on a portal; the
// others are entered when a portal's drawing finds its opening open.
#include <cstdlib>
#include <utility>

#include "mode8/view_draw.h"
#include "runtime/player.h"

namespace ornqx::world {
namespace {

constexpr int64_t kHalfTurn = int64_t{kFullTurn} / 2;
// Within these angle margins the camera lies (almost) on the wall's line.
constexpr int64_t kBackFacingMargin = 15;
constexpr int64_t kFrontFacingMargin = 1048575;

// The depth where the wall meets a view edge: the edge's tests of the two
// ends give the fraction of the way from the start point to the end point.
Fixed depth_where_cut(Fixed start_test, Fixed end_test, Fixed start_depth, Fixed end_depth) {
  return add_wrap(start_depth, fix_mul(fix_quotient(start_test, sub_wrap(start_test, end_test)),
                                       sub_wrap(end_depth, start_depth)));
}

// Both ends seen edge-on along the same ray: the end point is seen again
// from the view turned by 1, 2, ... engine units until the angles differ.
// A wall both of whose ends have no direction (the camera on both) keeps
// its angles after a full turn of tries.
void separate_angles(Pass& s, const Point& start, Point& end) {
  ViewDrawing& d = s.d;
  const Fixed cos_a = d.camera_cos, sin_a = d.camera_sin;
  for (int32_t turn = 1; turn < kAngleUnits && start.view_angle == end.view_angle; ++turn) {
    d.camera_cos = fix_cos(d.camera_angle + turn);
    d.camera_sin = fix_sin(d.camera_angle + turn);
    end.stamp = d.stamp - 1;
    transform_point(s, end);
  }
  d.camera_cos = cos_a;
  d.camera_sin = sin_a;
}

// How a wall faces the camera: a wall turns its front to the camera when
// its start lies to the left of its end as seen from the camera; a
// one-sided wall seen from behind does not show. Seen (almost) edge-on, the
// sector behind a portal is entered at once.
struct Facing {
  bool shows = true, flipped = false, enter_other = false;
};

Facing facing_of(const Point& start, const Point& end, bool two_sided) {
  Facing f;
  int64_t span = (int64_t{start.view_angle} - end.view_angle) % kFullTurn;
  if (span < 0) span += kFullTurn;
  if (span > kHalfTurn) {
    f.shows = two_sided;
    f.flipped = true;
    f.enter_other = 2 * span - kFullTurn <= kBackFacingMargin;
  } else {
    f.enter_other = two_sided && kFullTurn - 2 * span <= kFrontFacingMargin;
  }
  return f;
}

// The screen columns [first, last) a wall covers, with the offsets and
// widths that place each column's ray on it and its depth at both edges.
struct WallSpan {
  int32_t first = 0, last = 0;
  Fixed start_width = 0, end_width = 0;
  Fixed left_offset = 0, right_offset = 0, left_depth = 0, right_depth = 0;
};

// What the scan gives when a wall has no record: the sector behind when
// it must be entered now, or the sector on the other side in any case.
enum class NoRecord { none, behind, other };

// The wall's left edge: where the view's left edge cuts it, or the column
// of its start point.
NoRecord clip_left(const Point& start, const Point& end, int32_t width, WallSpan& span) {
  if (start.left_test >= 0) {
    span.left_offset = start.left_test;
    span.right_offset = end.left_test;
    span.left_depth = depth_where_cut(start.left_test, end.left_test, start.depth, end.depth);
  } else {
    if (span.start_width == 0) return NoRecord::other;
    const int64_t column = (-int64_t{start.left_test}) / span.start_width;
    span.first = column > width ? width : static_cast<int32_t>(column);
    span.left_offset = add_wrap(start.left_test, mul_wrap(span.first, span.start_width));
    span.right_offset = add_wrap(end.left_test, mul_wrap(span.first, span.end_width));
    span.left_depth = start.depth;
  }
  if (span.left_depth < kNearLimit) {
    if (span.left_depth < 0) return NoRecord::behind;
    span.left_depth = kNearLimit;
  }
  return NoRecord::none;
}

// The wall's right edge: where the view's right edge cuts it, or the column
// of its end point.
NoRecord clip_right(const Point& start, const Point& end, int32_t width, WallSpan& span) {
  span.last = width;
  if (end.right_test <= 0) {
    span.right_depth = depth_where_cut(start.right_test, end.right_test, start.depth, end.depth);
  } else {
    if (span.end_width == 0) return NoRecord::other;
    const int64_t column = (-int64_t{end.left_test}) / span.end_width;
    // Rounding of the column widths can put the end a column past the view.
    span.last = column > width ? width : (column < 0 ? 0 : static_cast<int32_t>(column));
    span.right_depth = end.depth;
  }
  if (span.right_depth < kNearLimit) {
    if (span.right_depth < 0) return NoRecord::behind;
    if (span.left_depth <= kNearLimit) return NoRecord::other;
    span.right_depth = kNearLimit;
  }
  return NoRecord::none;
}

void add_wall_record(Pass& s, Wall& w, int32_t flags, const Point& start, const Point& end, const WallSpan& span) {
  DrawRecord* r = new_record(s.d);
  if (!r) return;
  r->flags = flags;
  r->wall = &w;
  r->first = span.first;
  r->end = span.last;
  r->left_offset = span.left_offset;
  r->right_offset = span.right_offset;
  r->left_width = span.start_width;
  r->right_width = span.end_width;
  r->start_depth = start.depth;
  r->depth_change = sub_wrap(end.depth, start.depth);
  r->left_depth = span.left_depth;
  r->right_depth = span.right_depth;
  insert_record(s.d, r);
}

// Makes the record of one wall, when it shows; returns the sector behind it
// when the scan must enter that sector now.
Sector* scan_wall(Pass& s, Wall& w, Sector* scanned) {
  Sector* other = (scanned == w.front) ? w.back : w.front;
  if (!w.p1 || !w.p2) return nullptr;
  const int32_t width = s.view.width;
  Point* start = w.p1;
  Point* end = w.p2;
  transform_point(s, *start);
  transform_point(s, *end);
  if (start->view_angle == end->view_angle) separate_angles(s, *start, *end);

  if (start->left_test > 0 && end->left_test > 0) return nullptr;
  if (start->right_test < 0 && end->right_test < 0) return nullptr;
  const bool two_sided = w.back != nullptr;
  if (start->depth < kNearLimit && end->depth < kNearLimit) {
    if (!two_sided) return nullptr;
    return (start->depth > 0 || end->depth > 0) ? other : nullptr;
  }

  const Facing facing = facing_of(*start, *end, two_sided);
  if (!facing.shows) return nullptr;
  if (facing.flipped) std::swap(start, end);
  Sector* const behind = facing.enter_other ? other : nullptr;
  if (start->depth > 0 ? start->right_test < 0 : start->left_test < 0) return behind;
  if (end->depth > 0 ? end->left_test > 0 : end->right_test > 0) return behind;

  WallSpan span;
  span.start_width = static_cast<Fixed>((2 * (int64_t{start->right_test} - start->lateral)) / width);
  span.end_width = static_cast<Fixed>((2 * (int64_t{end->right_test} - end->lateral)) / width);
  NoRecord none = clip_left(*start, *end, width, span);
  if (none == NoRecord::none) none = clip_right(*start, *end, width, span);
  if (none == NoRecord::other) return other;
  if (none == NoRecord::behind || span.first >= span.last) return behind;

  const int32_t flags = (w.flags & ~record_flag::own) | (facing.flipped ? record_flag::flipped : 0) |
                        (two_sided ? record_flag::has_back : 0);
  add_wall_record(s, w, flags, *start, *end, span);
  return behind;
}

void scan_object(Pass& s, Object& o) {
  const Texture* t = o.texture;
  if (!t || !o.point) return;
  Point& at = *o.point;
  transform_point(s, at);
  if (at.depth < kNearLimit) return;
  const int32_t width = s.view.width;
  const int32_t columns = sprite_columns(*t);
  if (columns <= 0 || sprite_rows(*t) <= 0) return;
  Fixed left = to_fixed(t->anchor_x), right = to_fixed(columns - t->anchor_x);
  if (o.mirror) std::swap(left, right);
  if (sub_wrap(at.left_test, right) >= 0 || add_wrap(at.right_test, left) <= 0) return;
  const Fixed column_width = static_cast<Fixed>((2 * (int64_t{at.right_test} - at.lateral)) / width);
  if (column_width <= 0) return;

  int64_t first = 0, last = width;
  Fixed texture_start = 0;
  const Fixed left_edge = add_wrap(at.left_test, left);
  if (left_edge >= 0)
    texture_start = left_edge;
  else
    first = (-int64_t{left_edge}) / column_width;
  if (sub_wrap(at.right_test, right) > 0) last = (int64_t{right} - at.left_test) / column_width;
  if (last > width) last = width;
  if (first >= last || first >= width || last <= 0) return;

  if (DrawRecord* r = new_record(s.d)) {
    r->flags = (o.flags & ~record_flag::own) | record_flag::object;
    r->object = &o;
    r->first = static_cast<int32_t>(first);
    r->end = static_cast<int32_t>(last);
    r->left_offset = texture_start;
    r->left_width = r->right_width = column_width;
    r->start_depth = r->left_depth = r->right_depth = at.depth;
    insert_record(s.d, r);
  }
}

}  // namespace

void scan_sector(Pass& s, Sector* sector) {
  ViewDrawing& d = s.d;
  if (!sector || sector->stamp == d.stamp) return;
  // The sectors entered through walls are scanned as soon as that wall is
  // done, before the next wall of the sector that led there: a stack of the
  // sectors being scanned keeps that order without recursion.
  const size_t depth_needed = static_cast<size_t>(s.m8.sectors.count()) + 1;
  if (d.scan_stack.capacity() < depth_needed) d.scan_stack.reserve(depth_needed);
  d.scan_stack.clear();
  sector->stamp = d.stamp;
  d.scan_stack.push_back({sector, 0});
  while (!d.scan_stack.empty()) {
    ViewDrawing::ScanFrame& f = d.scan_stack.back();
    Sector* here = f.sector;
    if (f.next_wall < here->wall_count) {
      Wall* w = here->walls[f.next_wall++];
      if (!w || w->stamp == d.stamp) continue;
      w->stamp = d.stamp;
      Sector* behind = scan_wall(s, *w, here);
      if (behind && behind->stamp != d.stamp && d.scan_stack.size() < d.scan_stack.capacity()) {
        behind->stamp = d.stamp;
        d.scan_stack.push_back({behind, 0});
      }
      continue;
    }
    d.scan_stack.pop_back();
    for (Object* o = here->objects; o; o = o->next_in_sector) scan_object(s, *o);
  }
}

}  // namespace ornqx::world
