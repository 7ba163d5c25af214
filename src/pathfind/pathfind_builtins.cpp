// The path finding built-ins: path_find (a route of waypoints from the
// caller to a goal), path_line (is the straight way clear) and path_free
// (is a point on a free cell). Positions are in program units, the
// caller's own x and y without its resolution.
#include "graphics/store.h"
#include "pathfind/pathfind.h"
#include "runtime/builtin.h"
#include "runtime/layout.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

// Cell size, graphic and map size, in that order of errors; on success the
// map is the search's. False after an error the program ignored.
bool take_map(Player& p, int32_t file, int32_t code, int32_t tile) {
  if (static_cast<uint32_t>(tile) - 1u > 255u) {
    raise_error(p, error::bad_path_cell_size);
    return false;
  }
  uint8_t* g = graphic_lookup(p, file, code);
  if (!g) return false;
  const int32_t w = grec::width(g), h = grec::height(g);
  if (w < 1 || w > pathfind::kStride || h < 1 || h > pathfind::kStride) {
    raise_error(p, error::bad_path_map);
    return false;
  }
  Pathfind& f = p.pathfind;
  f.map = grec::pixels(g);
  f.map_width = w;
  f.map_height = h;
  f.tile = tile;
  return true;
}

bool on_map(const Pathfind& f, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < f.map_width * f.tile && y < f.map_height * f.tile;
}

uint8_t cell_at(const Pathfind& f, int32_t cx, int32_t cy) { return f.map[cy * f.map_width + cx]; }

void caller_position(Player& p, int32_t& x, int32_t& y) {
  x = local(p, p.vm.id, slot::x);
  y = local(p, p.vm.id, slot::y);
}

// A goal on an obstacle moves to a free orthogonal neighbour, the first of
// four in an order that favours the side the caller comes from, and onto
// the middle of the edge the two cells share. False when none is free.
bool move_blocked_goal(const Pathfind& f, int32_t& cx, int32_t& cy, int32_t& gx, int32_t& gy) {
  enum Side { kLeft, kUp, kRight, kDown };
  static constexpr Side kOrders[4][4] = {
      {kLeft, kUp, kRight, kDown},   // caller left of and above the goal
      {kLeft, kDown, kUp, kRight},   // left, not above
      {kRight, kUp, kDown, kLeft},   // not left, above
      {kRight, kDown, kLeft, kUp}};  // not left, not above
  const bool left = f.start_x < cx, above = f.start_y < cy;
  const int32_t t = f.tile;
  for (Side side : kOrders[(left ? 0 : 2) + (above ? 0 : 1)]) {
    int32_t nx = cx, ny = cy, px = 0, py = 0;
    switch (side) {
      case kLeft: nx = cx - 1, px = cx * t - 1, py = cy * t + t / 2; break;
      case kUp: ny = cy - 1, px = cx * t + t / 2, py = cy * t - 1; break;
      case kRight: nx = cx + 1, px = (cx + 1) * t, py = cy * t + t / 2; break;
      case kDown: ny = cy + 1, px = cx * t + t / 2, py = (cy + 1) * t; break;
    }
    if (nx < 0 || ny < 0 || nx >= f.map_width || ny >= f.map_height || cell_at(f, nx, ny) != 0) continue;
    cx = nx, cy = ny, gx = px, gy = py;
    return true;
  }
  return false;
}

// Searches the map and writes the route's waypoints (at most `pairs`) at
// `table`; their count. The caller may stand on an obstacle: its cell
// counts as free while the route is searched, and is given back whatever
// the outcome.
int32_t search_route(Player& p, int32_t table, int32_t pairs, int32_t sx, int32_t sy, int32_t gx,
                     int32_t gy) {
  Pathfind& f = p.pathfind;
  if (!pathfind::init_find(f)) {
    raise_error(p, error::no_memory);
    return 0;
  }
  uint8_t& start_byte = f.map[f.start_y * f.map_width + f.start_x];
  const uint8_t saved_start_byte = start_byte;
  start_byte = 0;
  int32_t count = 0;
  if (pathfind::search(f)) {
    count = pathfind::route_points(f, &p.vm.mem[table], pairs, sx, sy, gx, gy);
    sched_bulk_write(p, table, 2 * int64_t{pairs});
  }
  start_byte = saved_start_byte;
  return count;
}

int32_t find_route(Player& p) {
  const int32_t table = arg(p, 8, 6), length = arg(p, 8, 7);
  if (!address_allowed(p, table) || !address_allowed(p, int64_t{table} + length)) {
    raise_error(p, error::area_not_writable);
    return 0;
  }
  if (!take_map(p, arg(p, 8, 1), arg(p, 8, 2), arg(p, 8, 3))) return 0;
  Pathfind& f = p.pathfind;
  f.shortest_route = arg(p, 8, 0);
  int32_t sx, sy, gx = arg(p, 8, 4), gy = arg(p, 8, 5);
  caller_position(p, sx, sy);
  if (!on_map(f, sx, sy) || !on_map(f, gx, gy)) return 0;
  f.start_x = sx / f.tile, f.start_y = sy / f.tile;
  f.goal_x = gx / f.tile, f.goal_y = gy / f.tile;
  if (cell_at(f, f.goal_x, f.goal_y) != 0 && !move_blocked_goal(f, f.goal_x, f.goal_y, gx, gy)) return 0;

  if (f.start_x == f.goal_x && f.start_y == f.goal_y) {
    if (length < 2) return 0;
    word(p, table) = gx;
    word(p, int64_t{table} + 1) = gy;
    sched_bulk_write(p, table, 2);
    return 1;
  }
  const int32_t pairs = length / 2;
  if (pairs < 1) return 0;  // no room for even the goal
  if (!range_allowed(p, table, 2 * int64_t{pairs})) {
    raise_error(p, error::area_not_writable);
    return 0;
  }
  return search_route(p, table, pairs, sx, sy, gx, gy);
}

}  // namespace

namespace builtin {

void path_find(Player& p) { ret(p, 8, find_route(p)); }

void path_line(Player& p) {
  int32_t result = 0;
  if (take_map(p, arg(p, 5, 0), arg(p, 5, 1), arg(p, 5, 2))) {
    Pathfind& f = p.pathfind;
    const int32_t x = arg(p, 5, 3), y = arg(p, 5, 4);
    int32_t sx, sy;
    caller_position(p, sx, sy);
    if (on_map(f, x, y) && on_map(f, sx, sy)) {
      pathfind::trace_line(f, sx, sy, x, y);
      result = f.line_blocked ? 0 : 1;
    }
  }
  ret(p, 5, result);
}

void path_free(Player& p) {
  int32_t result = 0;
  if (take_map(p, arg(p, 5, 0), arg(p, 5, 1), arg(p, 5, 2))) {
    const Pathfind& f = p.pathfind;
    const int32_t x = arg(p, 5, 3), y = arg(p, 5, 4);
    if (on_map(f, x, y) && cell_at(f, x / f.tile, y / f.tile) == 0) result = 1;
  }
  ret(p, 5, result);
}

}  // namespace builtin
}  // namespace ornqx
