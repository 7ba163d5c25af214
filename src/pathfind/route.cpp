// The line-of-sight test and the route's waypoints: the route is traced
// back from the goal by descending the costs the search left, and only the
// points where the line of sight breaks become waypoints.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pathfind/pathfind.h"

namespace ornqx::pathfind {

void puede_ir(Pathfind& f, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  f.choque_linea = 0;
  if (x0 == x1 && y0 == y1) return;
  const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // The walk always runs toward larger values of the longer axis; when the
  // segment points the other way it starts at the end point and stops
  // before the start. The start point itself is never tested.
  int32_t ax = x0, ay = y0, bx = x1, by = y1;
  if (x_major ? x1 < x0 : y1 < y0) std::swap(ax, bx), std::swap(ay, by);
  const int32_t major = x_major ? bx - ax : by - ay;
  const int32_t minor = x_major ? std::abs(by - ay) : std::abs(bx - ax);
  const int32_t minor_step = (x_major ? by < ay : bx < ax) ? -1 : 1;
  int32_t err = major / 2, m = x_major ? ay : ax;
  for (int32_t i = 0; i <= major; ++i) {
    const int32_t x = x_major ? ax + i : m, y = x_major ? m : ay + i;
    if (!(x == x0 && y == y0) && f.map[(y / f.tile) * f.map_an + x / f.tile] != 0) {
      f.choque_linea = 1;
      return;
    }
    err -= minor;
    if (err < 0) m += minor_step, err += major;
  }
}

namespace {

struct Cell {
  int32_t x, y;
  bool operator==(const Cell&) const = default;
};

uint32_t cost_at(const Pathfind& f, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= f.map_an || y >= f.map_al) return 0;
  return f.distancias[x + y * kStride];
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

}  // namespace

int32_t calcula_vertices(Pathfind& f, int32_t* table, int32_t n, int32_t sx, int32_t sy, int32_t gx, int32_t gy) {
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
  auto centre_x = [&](const Cell& c) { return c.x * f.tile + f.tile / 2; };
  auto centre_y = [&](const Cell& c) { return c.y * f.tile + f.tile / 2; };

  put(gx, gy);
  const Cell start{f.start_x, f.start_y};
  Cell cell{f.goal_x, f.goal_y};
  int32_t anchor_x = gx, anchor_y = gy;
  int32_t cand_x = centre_x(cell), cand_y = centre_y(cell);
  for (;;) {
    Cell next = cell;
    if (cost_at(f, cell.x, cell.y) <= kNearCost) {
      next = descend(f, cell);
      puede_ir(f, anchor_x, anchor_y, centre_x(next), centre_y(next));
    } else {
      Cell ahead[kLongStep + 1];
      ahead[0] = cell;
      for (int k = 1; k <= kLongStep; ++k) ahead[k] = descend(f, ahead[k - 1]);
      for (int k = kLongStep; k >= 1; k /= 2) {
        next = ahead[k];
        puede_ir(f, anchor_x, anchor_y, centre_x(next), centre_y(next));
        if (!f.choque_linea) break;
      }
    }
    // The costs always fall toward the start; a cell with no lower
    // neighbour other than the start means the costs are not this search's.
    if (next == cell && !(next == start)) return 0;
    const bool clear = f.choque_linea == 0;
    if (!clear) {
      // The last visible cell centre becomes a waypoint and the new anchor.
      if (!put(cand_x, cand_y)) return 0;
      anchor_x = cand_x, anchor_y = cand_y;
    }
    cand_x = centre_x(next), cand_y = centre_y(next);
    cell = next;
    if (cell == start) break;
  }
  if (!(sx == cand_x && sy == cand_y)) {
    puede_ir(f, anchor_x, anchor_y, sx, sy);
    if (f.choque_linea && !put(cand_x, cand_y)) return 0;
  }
  std::memmove(table, table + 2 * (n - count), sizeof(int32_t) * 2 * static_cast<size_t>(count));
  return count;
}

}  // namespace ornqx::pathfind
