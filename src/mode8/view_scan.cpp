// The scan of a pass: from the camera's sector outward, each wall that can
// show becomes a draw record over the screen columns it covers, and each
// object with a texture for this view likewise. Sectors behind portals are
// entered here only where the camera stands (almost) on a portal; the
// others are entered when a portal's drawing finds its opening open.
#include <cstdlib>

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

  // Facing: a wall turns its front to the camera when its start lies to the
  // left of its end as seen from the camera.
  int32_t flags = w.flags & ~record_flag::own;
  bool enter_other = false;
  int64_t span = (int64_t{start->view_angle} - end->view_angle) % kFullTurn;
  if (span < 0) span += kFullTurn;
  if (span > kHalfTurn) {
    if (!two_sided) return nullptr;
    std::swap(start, end);
    flags |= record_flag::flipped;
    if (2 * span - kFullTurn <= kBackFacingMargin) enter_other = true;
  } else if (two_sided && kFullTurn - 2 * span <= kFrontFacingMargin) {
    enter_other = true;
  }
  Sector* const behind = enter_other ? other : nullptr;

  if (start->depth > 0 ? start->right_test < 0 : start->left_test < 0) return behind;
  if (end->depth > 0 ? end->left_test > 0 : end->right_test > 0) return behind;

  const Fixed start_width =
      static_cast<Fixed>((2 * (int64_t{start->right_test} - start->lateral)) / width);
  const Fixed end_width = static_cast<Fixed>((2 * (int64_t{end->right_test} - end->lateral)) / width);

  int32_t first = 0;
  Fixed left_offset = 0, right_offset = 0, left_depth = 0;
  if (start->left_test >= 0) {
    left_offset = start->left_test;
    right_offset = end->left_test;
    left_depth = depth_where_cut(start->left_test, end->left_test, start->depth, end->depth);
  } else {
    if (start_width == 0) return other;
    const int64_t column = (-int64_t{start->left_test}) / start_width;
    first = column > width ? width : static_cast<int32_t>(column);
    left_offset = add_wrap(start->left_test, mul_wrap(first, start_width));
    right_offset = add_wrap(end->left_test, mul_wrap(first, end_width));
    left_depth = start->depth;
  }
  if (left_depth < kNearLimit) {
    if (left_depth < 0) return behind;
    left_depth = kNearLimit;
  }

  int32_t last = width;
  Fixed right_depth = 0;
  if (end->right_test <= 0) {
    right_depth = depth_where_cut(start->right_test, end->right_test, start->depth, end->depth);
  } else {
    if (end_width == 0) return other;
    const int64_t column = (-int64_t{end->left_test}) / end_width;
    // Rounding of the column widths can put the end a column past the view.
    last = column > width ? width : (column < 0 ? 0 : static_cast<int32_t>(column));
    right_depth = end->depth;
  }
  if (right_depth < kNearLimit) {
    if (right_depth < 0) return behind;
    if (left_depth <= kNearLimit) return other;
    right_depth = kNearLimit;
  }

  if (first >= last) return behind;
  if (DrawRecord* r = new_record(s.d)) {
    r->flags = flags | (two_sided ? record_flag::has_back : 0);
    r->wall = &w;
    r->first = first;
    r->end = last;
    r->left_offset = left_offset;
    r->right_offset = right_offset;
    r->left_width = start_width;
    r->right_width = end_width;
    r->start_depth = start->depth;
    r->depth_change = sub_wrap(end->depth, start->depth);
    r->left_depth = left_depth;
    r->right_depth = right_depth;
    insert_record(s.d, r);
  }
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
