// Routes, line tests and free cells on small obstacle maps drawn as text.
#include <algorithm>
#include <cstring>
#include <queue>
#include <random>
#include <vector>

#include "paint_fixture.h"
#include "pathfind/pathfind.h"

namespace ornqx::test {
namespace {

struct Pathfinding : PaintFixture {
  static constexpr int32_t kTable = 30000;

  void SetUp() override {
    PaintFixture::SetUp();
    p.vm.id = block(0);
  }

  // A map graphic from rows of '.' (free) and '#' (obstacle, colour 7).
  int32_t map(std::initializer_list<const char*> rows) {
    const int32_t h = static_cast<int32_t>(rows.size()), w = static_cast<int32_t>(std::strlen(*rows.begin()));
    const int32_t code = graphic(w, h, 0);
    uint8_t* px = pixels_of(0, code);
    int32_t y = 0;
    for (const char* row : rows) {
      for (int32_t x = 0; x < w; ++x) px[y * w + x] = row[x] == '#' ? 7 : 0;
      ++y;
    }
    return code;
  }
  void place_caller(int32_t x, int32_t y) { slot_of(0, slot::x) = x, slot_of(0, slot::y) = y; }

  // path_find from (x, y) to (gx, gy) on map `code`, tile 10 unless given;
  // `out` gets the waypoints written.
  int32_t find(int32_t code, int32_t x, int32_t y, int32_t gx, int32_t gy, int32_t length,
               std::vector<int32_t>& out, int32_t mode = 0, int32_t tile = 10) {
    place_caller(x, y);
    for (int32_t i = 0; i < 64; ++i) mem(kTable + i) = -1;
    const int32_t n = call(builtin::path_find, {mode, 0, code, tile, gx, gy, kTable, length});
    out.assign(&p.vm.mem[kTable], &p.vm.mem[kTable] + 2 * std::max(n, 0));
    return n;
  }
};

TEST_F(Pathfinding, RoutesGiveTheWaypointsWhereTheLineOfSightBreaks) {
  const int32_t corridor = map({"....."});
  const int32_t bend = map({"...", "##.", "##."});
  const int32_t open = map({"........", "........", "........"});
  struct Case {
    int32_t code, x, y, gx, gy, length;
    std::vector<int32_t> waypoints;
  };
  for (int32_t mode : {0, 1}) {
    for (const Case& c : {
             Case{corridor, 5, 5, 45, 5, 16, {45, 5}},           // straight: only the goal
             Case{corridor, 2, 7, 48, 1, 16, {48, 1}},           // off-centre ends, still in sight
             Case{bend, 5, 5, 25, 25, 16, {25, 5, 25, 25}},      // one bend: the corner and the goal
             Case{bend, 25, 25, 5, 5, 16, {25, 5, 5, 5}},        // and back
             Case{bend, 5, 5, 25, 25, 3, {}},                    // two waypoints do not fit in one pair
             Case{open, 15, 12, 18, 17, 2, {18, 17}},            // same cell: the goal itself
             Case{open, 15, 12, 18, 17, 1, {}},                  // same cell, no room
             Case{open, 5, 5, 75, 25, 16, {75, 25}},             // diagonal in the open
             Case{corridor, 5, 5, 50, 5, 16, {}},                // goal beyond the map
             Case{corridor, -1, 5, 45, 5, 16, {}},               // caller off the map
         }) {
      std::vector<int32_t> out;
      const int32_t n = find(c.code, c.x, c.y, c.gx, c.gy, c.length, out, mode);
      EXPECT_EQ(n, static_cast<int32_t>(c.waypoints.size() / 2)) << "mode " << mode << " goal " << c.gx << "," << c.gy;
      EXPECT_EQ(out, c.waypoints) << "mode " << mode << " goal " << c.gx << "," << c.gy;
    }
  }
}

TEST_F(Pathfinding, ABlockedGoalMovesToTheEdgeOfTheNeighbourOnTheCallersSide) {
  // The goal cell (1, 1) and its left neighbour are obstacles.
  const int32_t code = map({"...", "##.", "..."});
  struct Case {
    int32_t x, y, gx, gy;  // caller, and where the route must end
  } cases[] = {
      {5, 5, 15, 9},     // left of and above: left is blocked, up is next
      {5, 25, 15, 20},   // left, below: left blocked, then down
      {25, 5, 20, 15},   // right, above: right first
      {25, 25, 20, 15},  // right, below: right first
      {15, 5, 20, 15},   // same column counts as not left
  };
  for (const Case& c : cases) {
    std::vector<int32_t> out;
    const int32_t n = find(code, c.x, c.y, 15, 15, 16, out);
    ASSERT_GE(n, 1) << c.x << "," << c.y;
    EXPECT_EQ(out[2 * n - 2], c.gx) << c.x << "," << c.y;
    EXPECT_EQ(out[2 * n - 1], c.gy) << c.x << "," << c.y;
  }
  std::vector<int32_t> out;
  EXPECT_EQ(find(map({"...", "###", ".#."}), 5, 5, 15, 15, 16, out), 1);  // up is free
  EXPECT_EQ(find(map({".#.", "###", ".#."}), 5, 5, 15, 15, 16, out), 0);  // all four blocked
}

TEST_F(Pathfinding, NoRouteThroughTouchingCornersOrWalls) {
  std::vector<int32_t> out;
  for (int32_t mode : {0, 1}) {
    EXPECT_EQ(find(map({".#", "#."}), 5, 5, 15, 15, 16, out, mode), 0);
    EXPECT_EQ(find(map({".#.", ".#.", ".#."}), 5, 15, 25, 15, 16, out, mode), 0);
  }
}

TEST_F(Pathfinding, TheCallersCellIsFreeForTheSearchAndRestoredAfterwards) {
  const int32_t code = map({"#....", "#####"});
  std::vector<int32_t> out;
  EXPECT_EQ(find(code, 5, 5, 45, 5, 16, out), 1);
  EXPECT_EQ(out, (std::vector<int32_t>{45, 5}));
  EXPECT_EQ(pixels_of(0, code)[0], 7);
  // Unreachable from an obstacle: still restored.
  const int32_t walled = map({"#.#."});
  EXPECT_EQ(find(walled, 5, 5, 35, 5, 16, out), 0);
  EXPECT_EQ(pixels_of(0, walled)[0], 7);
}

TEST_F(Pathfinding, LineAndFreeCellTests) {
  const int32_t code = map({".#.", "..."});
  struct Case {
    void (*routine)(Player&);
    int32_t caller_x, caller_y, x, y, result;
  } cases[] = {
      {builtin::path_line, 5, 5, 25, 5, 0},    // through the obstacle
      {builtin::path_line, 5, 15, 25, 15, 1},  // beneath it
      {builtin::path_line, 5, 5, 25, 15, 0},   // clips its corner
      {builtin::path_line, 5, 5, 5, 5, 1},     // to the caller's own position
      {builtin::path_line, 15, 5, 15, 5, 1},   // own position on an obstacle
      {builtin::path_line, 15, 9, 15, 15, 1},  // leaving an obstacle: the start is not tested
      {builtin::path_line, 15, 5, 15, 15, 0},  // but the rest of its cell is
      {builtin::path_line, 5, 15, 15, 9, 0},   // the end point is tested
      {builtin::path_line, 25, 5, 5, 5, 0},    // toward smaller x
      {builtin::path_line, 5, 5, 30, 5, 0},    // beyond the map
      {builtin::path_line, -1, 5, 5, 5, 0},    // caller off the map
      {builtin::path_free, 0, 0, 9, 9, 1},
      {builtin::path_free, 0, 0, 10, 9, 0},
      {builtin::path_free, 0, 0, 29, 19, 1},
      {builtin::path_free, 0, 0, 30, 0, 0},
      {builtin::path_free, 0, 0, 0, 20, 0},
      {builtin::path_free, 0, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    place_caller(c.caller_x, c.caller_y);
    EXPECT_EQ(call(c.routine, {0, code, 10, c.x, c.y}), c.result)
        << (c.routine == builtin::path_line ? "line " : "free ") << c.caller_x << "," << c.caller_y << " to " << c.x
        << "," << c.y;
  }
}

TEST_F(Pathfinding, BadArgumentsRaiseTheirErrors) {
  const int32_t code = map({"..."});
  const int32_t wide = graphic(255, 1, 0);
  place_caller(5, 5);
  struct Case {
    int32_t file, code, tile, error;
  } cases[] = {{0, code, 0, 151}, {0, code, 257, 151}, {64, code, 10, 109}, {0, 0, 10, 110},
               {0, 2000, 10, 110}, {3, 1, 10, 111},   {0, 1999, 10, 121}, {0, wide, 10, 152}};
  for (const Case& c : cases) {
    expect_error(c.error, builtin::path_find, {0, c.file, c.code, c.tile, 25, 5, kTable, 16});
    expect_error(c.error, builtin::path_line, {c.file, c.code, c.tile, 25, 5});
    expect_error(c.error, builtin::path_free, {c.file, c.code, c.tile, 25, 5});
  }
  // The table is checked first, at its first word and one past its end.
  expect_error(122, builtin::path_find, {0, 0, 0, 0, 25, 5, 0, 16});
  expect_error(122, builtin::path_find, {0, 0, code, 10, 25, 5, 39990, 16});
  expect_error(122, builtin::path_find, {0, 0, code, 10, 25, 5, 10, -16});
  // Ignored, each leaves 0 and writes nothing.
  p.errors.ignore_errors = true;
  mem(kTable) = -1;
  EXPECT_EQ(call(builtin::path_find, {0, 0, wide, 10, 25, 5, kTable, 16}), 0);
  EXPECT_EQ(call(builtin::path_find, {0, 0, code, 10, 25, 5, 39990, 16}), 0);
  EXPECT_EQ(call(builtin::path_line, {0, code, 0, 5, 5}), 0);
  EXPECT_EQ(call(builtin::path_free, {0, 1999, 10, 5, 5}), 0);
  EXPECT_EQ(mem(kTable), -1);
}

TEST_F(Pathfinding, ALongSerpentineOnTheLargestMapIsFollowedToItsEnd) {
  // Walls in every odd column, open at the top and the bottom by turns: a
  // route of about 32000 cells whose costs pass what 16 bits hold.
  const int32_t side = 254, tile = 256;
  const int32_t code = graphic(side, side, 0);
  uint8_t* px = pixels_of(0, code);
  for (int32_t x = 1; x < side - 1; x += 2)
    for (int32_t y = 0; y < side; ++y) px[y * side + x] = (x % 4 == 1 ? y != 0 : y != side - 1) ? 1 : 0;
  for (int32_t mode : {0, 1}) {
    place_caller(tile / 2, (side - 1) * tile);
    const int32_t goal = (side - 1) * tile + 7;
    const int32_t n = call(builtin::path_find, {mode, 0, code, tile, goal, goal, kTable, 2000});
    ASSERT_GT(n, side / 2) << "mode " << mode;
    EXPECT_EQ(mem(kTable + 2 * n - 2), goal);
    EXPECT_EQ(mem(kTable + 2 * n - 1), goal);
    EXPECT_GT(p.pathfind.costs[(side - 1) + (side - 1) * pathfind::kStride], 65535u);
    for (int32_t k = 1; k < n; ++k) {
      pathfind::trace_line(p.pathfind, mem(kTable + 2 * k - 2), mem(kTable + 2 * k - 1), mem(kTable + 2 * k), mem(kTable + 2 * k + 1));
      ASSERT_EQ(p.pathfind.line_blocked, 0) << "mode " << mode << " leg " << k;
    }
  }
}

// The line test as its definition states it: every point of the walk but
// the start, one program unit at a time.
bool line_blocked_unit_by_unit(const Pathfind& f, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (x0 == x1 && y0 == y1) return false;
  const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
  int32_t ax = x0, ay = y0, bx = x1, by = y1;
  if (x_major ? x1 < x0 : y1 < y0) std::swap(ax, bx), std::swap(ay, by);
  const int32_t major = x_major ? bx - ax : by - ay, minor = x_major ? std::abs(by - ay) : std::abs(bx - ax);
  const int32_t step = (x_major ? by < ay : bx < ax) ? -1 : 1;
  int32_t err = major / 2, m = x_major ? ay : ax;
  for (int32_t i = 0; i <= major; ++i) {
    const int32_t x = x_major ? ax + i : m, y = x_major ? m : ay + i;
    if (!(x == x0 && y == y0) && f.map[(y / f.tile) * f.map_width + x / f.tile] != 0) return true;
    err -= minor;
    if (err < 0) m += step, err += major;
  }
  return false;
}

TEST_F(Pathfinding, TheLineTestMatchesAUnitByUnitWalk) {
  std::mt19937 rng(777);
  const int32_t w = 23, h = 17;
  const int32_t code = graphic(w, h, 0);
  uint8_t* px = pixels_of(0, code);
  Pathfind& f = p.pathfind;
  int blocked = 0;
  for (int round = 0; round < 20000; ++round) {
    if (round % 100 == 0) {
      f.tile = 1 + static_cast<int32_t>(rng() % (round < 10000 ? 5 : 40));
      for (int32_t i = 0; i < w * h; ++i) px[i] = rng() % 100 < 12 ? 1 : 0;
      f.map = px, f.map_width = w, f.map_height = h;
    }
    auto coord = [&](int32_t n) { return static_cast<int32_t>(rng() % (n * f.tile)); };
    const int32_t x0 = coord(w), y0 = coord(h);
    // Short segments too, so that ends near cell edges come up often.
    const bool near = rng() % 2;
    const int32_t x1 = near ? std::clamp(x0 + static_cast<int32_t>(rng() % 7) - 3, 0, w * f.tile - 1) : coord(w);
    const int32_t y1 = near ? std::clamp(y0 + static_cast<int32_t>(rng() % 7) - 3, 0, h * f.tile - 1) : coord(h);
    const bool want = line_blocked_unit_by_unit(f, x0, y0, x1, y1);
    pathfind::trace_line(f, x0, y0, x1, y1);
    ASSERT_EQ(f.line_blocked != 0, want) << "tile " << f.tile << ": " << x0 << "," << y0 << " to " << x1 << "," << y1;
    blocked += want;
  }
  EXPECT_GT(blocked, 2000);
  EXPECT_LT(blocked, 18000);
}

// Cells reachable from (sx, sy) by the moves the search allows.
bool reachable(const std::vector<uint8_t>& cells, int w, int h, int sx, int sy, int gx, int gy) {
  std::vector<bool> seen(cells.size());
  std::queue<std::pair<int, int>> q;
  q.push({sx, sy});
  seen[sy * w + sx] = true;
  auto free_cell = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && (cells[y * w + x] == 0 || (x == sx && y == sy)); };
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop();
    if (x == gx && y == gy) return true;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((!dx && !dy) || !free_cell(x + dx, y + dy) || seen[(y + dy) * w + x + dx]) continue;
        if (dx && dy && !(free_cell(x + dx, y) && free_cell(x, y + dy))) continue;
        seen[(y + dy) * w + x + dx] = true;
        q.push({x + dx, y + dy});
      }
  }
  return false;
}

TEST_F(Pathfinding, RandomMapsGiveRoutesWhoseLegsAreInSight) {
  std::mt19937 rng(12345);
  const int32_t w = 40, h = 30;
  const int32_t code = graphic(w, h, 0);
  uint8_t* px = pixels_of(0, code);
  int routes = 0;
  for (int round = 0; round < 300; ++round) {
    const int32_t tile = 1 + static_cast<int32_t>(rng() % 24);
    const int density = 10 + static_cast<int>(rng() % 35);
    for (int32_t i = 0; i < w * h; ++i) px[i] = rng() % 100 < static_cast<unsigned>(density) ? 3 : 0;
    const int32_t x = static_cast<int32_t>(rng() % (w * tile)), y = static_cast<int32_t>(rng() % (h * tile));
    px[(y / tile) * w + x / tile] = 0;  // legs out of the caller's cell are then checkable
    const std::vector<uint8_t> before(px, px + w * h);
    const int32_t gx = static_cast<int32_t>(rng() % (w * tile)), gy = static_cast<int32_t>(rng() % (h * tile));
    const int32_t mode = round % 2;
    std::vector<int32_t> out;
    const int32_t n = find(code, x, y, gx, gy, 2000, out, mode, tile);
    ASSERT_EQ(std::vector<uint8_t>(px, px + w * h), before) << "round " << round;
    const int32_t cx = x / tile, cy = y / tile;
    if (px[(gy / tile) * w + gx / tile] == 0 && reachable(before, w, h, cx, cy, gx / tile, gy / tile)) {
      ASSERT_GT(n, 0) << "round " << round;
      EXPECT_EQ(out[2 * n - 2], gx);
      EXPECT_EQ(out[2 * n - 1], gy);
    }
    if (n == 0) continue;
    ++routes;
    // Every leg after the first is clear, every waypoint on a free cell.
    Pathfind& f = p.pathfind;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t wx = out[2 * k], wy = out[2 * k + 1];
      ASSERT_TRUE(wx >= 0 && wy >= 0 && wx < w * tile && wy < h * tile) << "round " << round;
      EXPECT_EQ(px[(wy / tile) * w + wx / tile], 0) << "round " << round;
      if (k > 0) {
        pathfind::trace_line(f, out[2 * k - 2], out[2 * k - 1], wx, wy);
        EXPECT_EQ(f.line_blocked, 0) << "round " << round << " leg " << k;
      }
    }
  }
  EXPECT_GT(routes, 50);
}

}  // namespace
}  // namespace ornqx::test
