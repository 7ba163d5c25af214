// The route search over the cells of an obstacle map: a best-first walk
// toward the goal (fast mode) or a uniform-cost search (shortest mode),
// expanding free neighbours, diagonals only past two free sides.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "pathfind/pathfind.h"

namespace ornqx::pathfind {
namespace {

uint32_t key_of(const Pathfind& f, int32_t x, int32_t y, uint32_t cost) {
  if (f.shortest_route != 0) return cost;
  // Estimated distance to the goal in cells: the longer leg plus a quarter
  // of the shorter one.
  const int32_t dx = std::abs(x - f.goal_x), dy = std::abs(y - f.goal_y);
  return static_cast<uint32_t>(std::max(dx, dy) + std::min(dx, dy) / 4);
}

void push_open(Pathfind& f, uint16_t node, uint32_t key) {
  f.open_keys[node] = key;
  uint16_t& head = f.bucket[key & (kBuckets - 1)];
  f.bucket_next[node] = head;
  head = node;
  if (f.open_count == 0 || key < f.lowest_key) f.lowest_key = key;
  ++f.open_count;
}

// The open node with the smallest key (the newest among equals); kEnd when
// the list is empty. Keys of open nodes never span more than kBuckets: in
// fast mode they are below 254 + 254 / 4, in shortest mode they lie within
// 14 of the key last taken.
uint16_t pop_open(Pathfind& f) {
  if (f.open_count == 0) return kEnd;
  while (f.bucket[f.lowest_key & (kBuckets - 1)] == kEnd) ++f.lowest_key;
  uint16_t& head = f.bucket[f.lowest_key & (kBuckets - 1)];
  const uint16_t node = head;
  head = f.bucket_next[node];
  --f.open_count;
  return node;
}

// `add` / `add2`: the node's cost is the current cost plus the step.
void add(Pathfind& f, int32_t x, int32_t y, uint32_t current_cost, int step) {
  const uint16_t node = static_cast<uint16_t>(x + y * kStride);
  const uint32_t cost = current_cost + static_cast<uint32_t>(step);
  f.costs[node] = cost;
  push_open(f, node, key_of(f, x, y, cost));
  if (node == f.goal_node) f.goal_reached = 1;
}

// `expand` / `expand2`: left, right, up, down, then the four diagonals.
void expand(Pathfind& f, uint16_t node) {
  const int32_t cx = node % kStride, cy = node / kStride;
  const uint32_t cost = f.costs[node];
  const int32_t w = f.map_width;
  auto free_cell = [&](int32_t x, int32_t y) { return f.map[y * w + x] == 0; };
  auto unvisited = [&](int32_t x, int32_t y) { return f.costs[x + y * kStride] == 0; };

  const bool left = cx > 0 && free_cell(cx - 1, cy);
  if (left && unvisited(cx - 1, cy)) add(f, cx - 1, cy, cost, kCostStep);
  const bool right = cx < w - 1 && free_cell(cx + 1, cy);
  if (right && unvisited(cx + 1, cy)) add(f, cx + 1, cy, cost, kCostStep);
  const bool up = cy > 0 && free_cell(cx, cy - 1);
  if (up && unvisited(cx, cy - 1)) add(f, cx, cy - 1, cost, kCostStep);
  const bool down = cy < f.map_height - 1 && free_cell(cx, cy + 1);
  if (down && unvisited(cx, cy + 1)) add(f, cx, cy + 1, cost, kCostStep);

  struct Diagonal {
    bool sides;
    int dx, dy;
  };
  for (const Diagonal& d : {Diagonal{up && left, -1, -1}, Diagonal{down && left, -1, 1},
                            Diagonal{up && right, 1, -1}, Diagonal{down && right, 1, 1}}) {
    const int32_t x = cx + d.dx, y = cy + d.dy;
    if (d.sides && free_cell(x, y) && unvisited(x, y)) add(f, x, y, cost, kCostDiagonal);
  }
}

}  // namespace

bool init_find(Pathfind& f) {
  if (f.find_status) return true;
  try {
    f.costs.assign(kNodes, 0);
    f.open_keys.assign(kNodes, 0);
    f.bucket_next.assign(kNodes, kEnd);
  } catch (const std::bad_alloc&) {
    f.costs.clear();
    f.open_keys.clear();
    f.bucket_next.clear();
    return false;
  }
  f.find_status = true;
  return true;
}

bool search(Pathfind& f) {
  std::fill(f.costs.begin(), f.costs.end(), 0u);
  std::fill(std::begin(f.bucket), std::end(f.bucket), kEnd);
  f.open_count = 0;
  f.lowest_key = 0;
  f.goal_reached = 0;
  f.goal_node = static_cast<uint16_t>(f.goal_x + f.goal_y * kStride);
  uint16_t current = static_cast<uint16_t>(f.start_x + f.start_y * kStride);
  f.costs[current] = 1;
  f.bucket_next[current] = kEnd;
  for (;;) {
    expand(f, current);
    if (f.goal_reached) return true;
    current = pop_open(f);
    if (current == kEnd) return false;
  }
}

}  // namespace ornqx::pathfind
