// The line-of-sight test and the route's waypoints: the route is traced
// back from the goal by descending the costs the search left, and only the
// points where the line of sight breaks become waypoints.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pathfind/pathfind.h"

namespace ornqx::pathfind {

void trace_line(Pathfind& f, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  f.line_blocked = 0;
  if (x0 == x1 && y0 == y1) return;
  const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // The walk always runs toward larger values of the longer axis; when the
  // segment points the other way it starts at the end point and stops
  // before the start. The start point itself is never tested.
  int32_t ax = x0, ay = y0, bx = x1, by = y1;
  const bool forward = !(x_major ? x1 < x0 : y1 < y0);
  if (!forward) std::swap(ax, bx), std::swap(ay, by);
  const int64_t major = x_major ? bx - ax : by - ay;
  const int64_t minor = x_major ? std::abs(by - ay) : std::abs(bx - ax);
  const int64_t minor_step = (x_major ? by < ay : bx < ax) ? -1 : 1;
  const int64_t major0 = x_major ? ax : ay, minor0 = x_major ? ay : ax;
  // Point i of the walk (i = 0 .. major) is (major0 + i, minor_at(i)): the
  // error term starts at major / 2, loses `minor` per step and the minor
  // coordinate moves one unit each time it goes below zero. It moves at
  // most one unit per step, so within one column of cells the points
  // visit every cell between the minor values at the column's two ends:
  // the walk is tested a cell at a time instead of a unit at a time.
  const int64_t half = major / 2;
  auto minor_at = [&](int64_t i) {
    const int64_t behind = i * minor - half;
    return minor0 + minor_step * (behind <= 0 ? 0 : (behind + major - 1) / major);
  };
  const int64_t first = forward ? 1 : 0, last = forward ? major : major - 1;
  const int64_t t = f.tile;
  for (int64_t i = first; i <= last;) {
    const int64_t column = (major0 + i) / t;
    const int64_t j = std::min(last, (column + 1) * t - 1 - major0);
    const int64_t ma = minor_at(i) / t, mb = minor_at(j) / t;
    for (int64_t cell = std::min(ma, mb); cell <= std::max(ma, mb); ++cell) {
      const int64_t cx = x_major ? column : cell, cy = x_major ? cell : column;
      if (f.map[cy * f.map_width + cx] != 0) {
        f.line_blocked = 1;
        return;
      }
    }
    i = j + 1;
  }
}

namespace {

struct Cell {
  int32_t x, y;
  bool operator==(const Cell&) const = default;
};

uint32_t cost_at(const Pathfind& f, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= f.map_width || y >= f.map_height) return 0;
  return f.costs[x + y * kStride];
}

// One step down the costs: the neighbour with the smallest nonzero cost not
// above the cell's own (a later one wins a tie); the cell itself when there
// is none, as at the start.
Cell descend(const Pathfind& f, Cell c) {
  uint32_t best = cost_at(f, c.x, c.y);
  Cell next = c;
  auto consider = [&](int32_t x, int32_t y) {
    const uint32_t d = cost_at(f, x, y);
    if (d != 0 && d <= best) best = d, next = {x, y};
  };
  consider(c.x - 1, c.y);
  consider(c.x + 1, c.y);
  consider(c.x, c.y - 1);
  consider(c.x, c.y + 1);
  const bool left = cost_at(f, c.x - 1, c.y) != 0, right = cost_at(f, c.x + 1, c.y) != 0;
  const bool up = cost_at(f, c.x, c.y - 1) != 0, down = cost_at(f, c.x, c.y + 1) != 0;
  if (up && left) consider(c.x - 1, c.y - 1);
  if (down && left) consider(c.x - 1, c.y + 1);
  if (up && right) consider(c.x + 1, c.y - 1);
  if (down && right) consider(c.x + 1, c.y + 1);
  return next;
}

// Far from the start the line of sight is tried this many steps ahead,
// then half as far, down to one step.
constexpr uint32_t kNearCost = 112;
constexpr int kLongStep = 8;

int32_t centre_of(const Pathfind& f, int32_t cell) { return cell * f.tile + f.tile / 2; }

// The next cell of the route from `cell`, with the line from the anchor to
// its centre traced (f.line_blocked says whether it crossed an obstacle):
// near the start one step down the costs; farther away the farthest of
// kLongStep, kLongStep / 2 ... 1 steps ahead whose centre the anchor sees.
Cell next_route_cell(Pathfind& f, Cell cell, int32_t anchor_x, int32_t anchor_y) {
  if (cost_at(f, cell.x, cell.y) <= kNearCost) {
    const Cell next = descend(f, cell);
    trace_line(f, anchor_x, anchor_y, centre_of(f, next.x), centre_of(f, next.y));
    return next;
  }
  Cell ahead[kLongStep + 1];
  ahead[0] = cell;
  for (int k = 1; k <= kLongStep; ++k) ahead[k] = descend(f, ahead[k - 1]);
  Cell next = cell;
  for (int k = kLongStep; k >= 1; k /= 2) {
    next = ahead[k];
    trace_line(f, anchor_x, anchor_y, centre_of(f, next.x), centre_of(f, next.y));
    if (!f.line_blocked) break;
  }
  return next;
}

}  // namespace

int32_t route_points(Pathfind& f, int32_t* table, int32_t n, int32_t sx, int32_t sy, int32_t gx, int32_t gy) {
  if (n < 1) return 0;
  int32_t count = 0;
  // Waypoints go in from the end of the table backwards.
  auto put = [&](int32_t x, int32_t y) {
    if (count >= n) return false;
    ++count;
    table[2 * (n - count)] = x;
    table[2 * (n - count) + 1] = y;
    return true;
  };
  put(gx, gy);
  const Cell start{f.start_x, f.start_y};
  Cell cell{f.goal_x, f.goal_y};
  int32_t anchor_x = gx, anchor_y = gy;
  int32_t cand_x = centre_of(f, cell.x), cand_y = centre_of(f, cell.y);
  for (;;) {
    const Cell next = next_route_cell(f, cell, anchor_x, anchor_y);
    // The costs always fall toward the start; a cell with no lower
    // neighbour other than the start means the costs are not this search's.
    if (next == cell && !(next == start)) return 0;
    const bool clear = f.line_blocked == 0;
    if (!clear) {
      // The last visible cell centre becomes a waypoint and the new anchor.
      if (!put(cand_x, cand_y)) return 0;
      anchor_x = cand_x, anchor_y = cand_y;
    }
    cand_x = centre_of(f, next.x), cand_y = centre_of(f, next.y);
    cell = next;
    if (cell == start) break;
  }
  if (!(sx == cand_x && sy == cand_y)) {
    trace_line(f, anchor_x, anchor_y, sx, sy);
    if (f.line_blocked && !put(cand_x, cand_y)) return 0;
  }
  std::memmove(table, table + 2 * (n - count), sizeof(int32_t) * 2 * static_cast<size_t>(count));
  return count;
}

}  // namespace ornqx::pathfind
