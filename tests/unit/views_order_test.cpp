// The order in which draw records come up: the nearest of the overlapping
// ones first, and records hidden within the columns of a nearer solid wall
// dropped for good, while those behind a portal or an object stay.
#include <gtest/gtest.h>

#include <vector>

#include "mode8/view_draw.h"

namespace ornqx::test {
namespace {

using world::DrawRecord;
using world::to_fixed;

struct Made {
  int id;
  int32_t first, end;
  double left_depth, right_depth;
  int32_t flags;  // wall flags, or record_flag::object
};

// Records of constant or linearly changing depth, inserted in the given
// order; the ids in the order the list gives them out.
std::vector<int> drawing_order(const std::vector<Made>& made) {
  static world::ViewDrawing d;
  d.records.resize(world::kMaxDrawRecords);
  world::clear_records(d);
  std::vector<world::Wall> walls(made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    const Made& m = made[i];
    DrawRecord* r = world::new_record(d);
    r->flags = m.flags;
    r->wall = &walls[i];
    walls[i].index = static_cast<int16_t>(m.id);
    r->first = m.first;
    r->end = m.end;
    r->left_depth = static_cast<world::Fixed>(m.left_depth * 65536);
    r->right_depth = static_cast<world::Fixed>(m.right_depth * 65536);
    // Offsets that put column x at t = (x - first) / columns along the
    // wall: a = x - first and b = x - first - columns.
    r->start_depth = r->left_depth;
    r->depth_change = r->right_depth - r->left_depth;
    r->left_offset = 0;
    r->right_offset = -to_fixed(m.end - m.first);
    r->left_width = r->right_width = to_fixed(1);
    world::insert_record(d, r);
  }
  std::vector<int> order;
  while (DrawRecord* r = world::next_record(d)) order.push_back(r->wall->index);
  return order;
}

TEST(ViewsOrder, NearestFirstAndHiddenRecordsDropped) {
  using world::record_flag::object;
  constexpr int32_t portal = world::wall_flag::two_sided;
  struct Case {
    const char* what;
    std::vector<Made> made;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"a wall within a nearer solid wall's columns is dropped",
       {{1, 0, 100, 50, 50, 0}, {2, 20, 60, 80, 80, 0}}, {1}},
      {"behind a portal it stays", {{1, 0, 100, 50, 50, portal}, {2, 20, 60, 80, 80, 0}}, {1, 2}},
      {"behind an object it stays", {{1, 0, 100, 50, 50, object}, {2, 20, 60, 80, 80, 0}}, {1, 2}},
      {"an object behind a solid wall is dropped", {{1, 0, 100, 50, 50, 0}, {2, 20, 60, 80, 80, object}}, {1}},
      {"reaching past the wall's columns it stays", {{1, 0, 100, 50, 50, 0}, {2, 50, 150, 80, 80, 0}}, {1, 2}},
      {"a nearer record inside comes first", {{1, 0, 100, 50, 50, 0}, {2, 20, 60, 30, 30, 0}}, {2, 1}},
      {"same first column: the smaller left depth", {{1, 0, 50, 40, 40, 0}, {2, 0, 100, 50, 50, 0}}, {1, 2}},
      {"same first column and left depth: compared where the first ends",
       {{1, 0, 100, 50, 90, portal}, {2, 0, 50, 50, 60, portal}}, {2, 1}},
      {"same end column: the right depths", {{1, 0, 100, 90, 40, portal}, {2, 50, 100, 60, 50, portal}}, {1, 2}},
      {"an object inside a wall's depth range: the wall's depth where it ends",
       {{1, 0, 100, 20, 120, portal}, {2, 30, 50, 60, 60, object}}, {2, 1}},
      {"records that do not overlap come in column order", {{2, 100, 200, 10, 10, 0}, {1, 0, 100, 90, 90, 0}}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(drawing_order(c.made), c.order);
  }
}

TEST(ViewsOrder, PoolHoldsNineHundredNinetyNineRecordsAndDropsTheRest) {
  static world::ViewDrawing d;
  d.records.resize(world::kMaxDrawRecords);
  world::clear_records(d);
  int made = 0;
  for (int i = 0; i < 1200; ++i)
    if (world::new_record(d)) ++made;
  EXPECT_EQ(made, world::kMaxDrawRecords);
}

}  // namespace
}  // namespace ornqx::test
