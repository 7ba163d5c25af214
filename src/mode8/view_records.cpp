// The draw records of a pass: a list sorted by first column between two
// sentinels, and the choice of the nearest record to draw next, which
// compares only records whose columns overlap.
#include "mode8/view_draw.h"
#include "runtime/player.h"

namespace ornqx::world {
namespace {

Fixed smaller(Fixed a, Fixed b) { return a < b ? a : b; }
Fixed larger(Fixed a, Fixed b) { return a > b ? a : b; }

struct DepthRange {
  Fixed near = 0, far = 0;
  explicit DepthRange(const DrawRecord& r)
      : near(smaller(r.left_depth, r.right_depth)), far(larger(r.left_depth, r.right_depth)) {}
  bool meets(const DepthRange& o) const { return near <= o.far && far >= o.near; }
  bool strictly_inside(Fixed depth) const { return depth > near && depth < far; }
};

void unlink(DrawRecord* r) {
  r->prev->next = r->next;
  r->next->prev = r->prev;
}

// Both records compared where the first of them ends: the one that ends
// there gives its right depth, the other its depth at that column.
void compare_at_first_end(const DrawRecord& p, const DrawRecord& q, Fixed& pd, Fixed& qd) {
  if (p.end < q.end) {
    pd = p.right_depth;
    qd = record_depth_at(q, p.end);
  } else {
    qd = q.right_depth;
    pd = record_depth_at(p, q.end);
  }
}

// The depths by which candidate p and a later overlapping record q are
// compared (q is nearer when its value is smaller).
void comparison_depths(const DrawRecord& p, const DepthRange& pr, const DrawRecord& q, Fixed& pd, Fixed& qd) {
  const DepthRange qr(q);
  const int32_t first_end = p.end < q.end ? p.end : q.end;
  if (p.is_object()) {
    pd = p.left_depth;
    if (q.first == p.first || (qr.meets(pr) && q.left_depth < q.right_depth))
      qd = record_depth_at(q, first_end);
    else
      qd = q.left_depth;
    return;
  }
  if (q.first == p.first) {
    if (p.left_depth != q.left_depth) {
      pd = p.left_depth;
      qd = q.left_depth;
    } else {
      compare_at_first_end(p, q, pd, qd);
    }
    return;
  }
  if (q.end == p.end) {
    pd = p.right_depth;
    qd = q.right_depth;
    if (pd == qd) {
      qd = q.left_depth;
      pd = record_depth_at(p, q.first);
    }
    return;
  }
  if (q.left_depth == q.right_depth) {
    if (pr.strictly_inside(q.left_depth)) {
      qd = q.left_depth;
      pd = record_depth_at(p, first_end);
    } else {
      pd = p.left_depth;
      qd = q.left_depth;
    }
    return;
  }
  if (qr.meets(pr)) {
    compare_at_first_end(p, q, pd, qd);
    return;
  }
  pd = p.left_depth;
  qd = q.left_depth;
}

}  // namespace

void clear_records(ViewDrawing& d) {
  d.records_used = 0;
  d.left_end = DrawRecord{};
  d.right_end = DrawRecord{};
  d.left_end.first = d.left_end.end = kLeftSentinelColumn;
  d.right_end.first = d.right_end.end = kRightSentinelColumn;
  d.left_end.next = &d.right_end;
  d.right_end.prev = &d.left_end;
}

DrawRecord* new_record(ViewDrawing& d) {
  if (d.records_used >= kMaxDrawRecords || d.records_used >= static_cast<int32_t>(d.records.size())) return nullptr;
  DrawRecord* r = &d.records[static_cast<size_t>(d.records_used++)];
  *r = DrawRecord{};
  return r;
}

void insert_record(ViewDrawing& d, DrawRecord* r) {
  DrawRecord* at = d.left_end.next;
  while (at != &d.right_end && at->first < r->first) at = at->next;
  r->next = at;
  r->prev = at->prev;
  at->prev->next = r;
  at->prev = r;
}

Fixed record_depth_at(const DrawRecord& r, int32_t x) {
  if (r.is_object()) return r.left_depth;
  const int32_t columns = x - r.first;
  const Fixed a = add_wrap(r.left_offset, mul_wrap(columns, r.left_width));
  const Fixed b = add_wrap(r.right_offset, mul_wrap(columns, r.right_width));
  return add_wrap(r.start_depth, fix_mul(r.depth_change, fix_quotient(a, sub_wrap(a, b))));
}

DrawRecord* next_record(ViewDrawing& d) {
  DrawRecord* p = d.left_end.next;
  if (p == &d.right_end) return nullptr;
  DepthRange pr(*p);
  for (DrawRecord* q = p->next; q != &d.right_end && q->first < p->end;) {
    DrawRecord* following = q->next;
    Fixed pd = 0, qd = 0;
    comparison_depths(*p, pr, *q, pd, qd);
    if (pd > qd) {
      p = q;
      pr = DepthRange(*p);
    } else if (!p->is_object() && !(p->flags & wall_flag::two_sided) && q->first >= p->first && q->end <= p->end) {
      unlink(q);  // hidden behind a solid wall within its columns: never drawn
    }
    q = following;
  }
  unlink(p);
  return p;
}

}  // namespace ornqx::world
