// Path finding on obstacle maps: a graphic whose pixels are cells, 0 free
// and anything else an obstacle, each cell covering `tile` x `tile`
// program units. One search at a time; the node arrays are made by the
// first search and kept for the rest of the run.
#pragma once
#include <cstdint>
#include <vector>

namespace ornqx {

struct Player;

namespace pathfind {
inline constexpr int kStride = 254;                  // row stride of the node arrays
inline constexpr int kNodes = kStride * kStride;     // 64516
inline constexpr uint16_t kEnd = 0xFFFF;             // ends a list
inline constexpr int kBuckets = 512;                 // open-list buckets (a power of two)
inline constexpr int kCostStep = 10, kCostDiagonal = 14;
}  // namespace pathfind

struct Pathfind {
  // The map of the search in hand.
  uint8_t* map = nullptr;
  int32_t map_width = 0, map_height = 0;  // width and height in cells (1..254)
  int32_t tile = 1;                // cell size in program units (1..256)
  int32_t shortest_route = 0;                // 0 = fast (best-first), other = shortest
  int32_t start_x = 0, start_y = 0;
  int32_t goal_x = 0, goal_y = 0;
  uint16_t goal_node = 0;
  int32_t goal_reached = 0;

  // Per node: cost from the start (0 = unvisited, start = 1, +10 per
  // orthogonal step, +14 per diagonal step). Kept 32 bits wide so that a
  // long route through a large maze never wraps to "unvisited".
  std::vector<uint32_t> costs;
  // Per node: its ordering key in the open list.
  std::vector<uint32_t> open_keys;
  // Per node: the next node of its open-list bucket (kEnd ends it).
  std::vector<uint16_t> bucket_next;
  // The open list, kept as one LIFO chain per key (key mod kBuckets): the
  // smallest key comes out first and, among equal keys, the newest. That is
  // a list sorted by key where a node goes before the first node whose key
  // is not smaller, without walking the list on each insertion.
  uint16_t bucket[pathfind::kBuckets] = {};
  uint32_t lowest_key = 0;  // no open node has a smaller key
  int32_t open_count = 0;
  bool find_status = false;  // the node arrays exist

  int32_t line_blocked = 0;  // the last line test crossed an obstacle
};

namespace pathfind {

// Allocates the node arrays on first use; false when memory runs out.
bool init_find(Pathfind& f);

// Runs the search from the start cell to the goal cell (map, size, mode,
// start and goal set). True when the goal was reached; the costs stay in
// `costs`. The start cell must be free for the search (the caller
// clears it).
bool search(Pathfind& f);

// The line test: walks the segment from (x0, y0) to (x1, y1) one program
// unit at a time along its longer axis and sets line_blocked when a point
// other than (x0, y0) lies on an obstacle cell. Points must be on the map.
void trace_line(Pathfind& f, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Traces the route back from the goal by descending the costs and writes
// its waypoints (x, y pairs in program units) into `table`, which holds n
// pairs. Returns the count written, 0 when they do not fit.
int32_t route_points(Pathfind& f, int32_t* table, int32_t n, int32_t sx, int32_t sy, int32_t gx, int32_t gy);

}  // namespace pathfind
}  // namespace ornqx
