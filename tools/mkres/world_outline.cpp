#include "world_outline.h"

#include <algorithm>

#include "world_text.h"

namespace mkres {

OutlineWalls::OutlineWalls(World& world, std::vector<SectorOutline> outlines)
    : world_(world), outlines_(std::move(outlines)) {
  for (SectorOutline& o : outlines_) {
    orient(o);
    corner_points_.insert(corner_points_.end(), o.corners.begin(), o.corners.end());
  }
  std::sort(corner_points_.begin(), corner_points_.end());
  corner_points_.erase(std::unique(corner_points_.begin(), corner_points_.end()), corner_points_.end());
}

// Puts the corners in the order that has the sector on the front side of
// its walls: clockwise with y growing northward (the sector lies to the
// right of each wall's direction).
void OutlineWalls::orient(SectorOutline& o) const {
  for (int16_t i : o.corners)
    if (i < 0 || static_cast<size_t>(i) >= world_.points.size())
      throw WorldTextError(o.line, "an outline corner must be an existing point, not " + std::to_string(i));
  const size_t n = o.corners.size();
  int64_t twice_area = 0;  // positive: counter-clockwise
  for (size_t i = 0; i < n; i++) {
    const WorldPoint& a = world_.points[o.corners[i]];
    const WorldPoint& b = world_.points[o.corners[(i + 1) % n]];
    if (a.x == b.x && a.y == b.y)
      throw WorldTextError(o.line, "the outline goes from point " + std::to_string(o.corners[i]) + " to point " +
                                       std::to_string(o.corners[(i + 1) % n]) + " at the same spot");
    twice_area += int64_t{a.x} * b.y - int64_t{b.x} * a.y;
  }
  if (twice_area == 0) throw WorldTextError(o.line, "the outline encloses no area");
  if (twice_area > 0) std::reverse(o.corners.begin(), o.corners.end());
}

// The corners of any outline lying on the edge from `from` to `to`
// (strictly between its ends), in order from `from`: the edge is cut
// there, so that a doorway whose corners sit on a longer wall of the next
// room still gets its own two-sided wall.
std::vector<int16_t> OutlineWalls::corners_on_edge(int16_t from, int16_t to) const {
  const WorldPoint &a = world_.points[from], &b = world_.points[to];
  const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y, length2 = dx * dx + dy * dy;
  std::vector<std::pair<int64_t, int16_t>> on;  // distance along the edge, point
  for (int16_t c : corner_points_) {
    const WorldPoint& p = world_.points[c];
    const int64_t px = int64_t{p.x} - a.x, py = int64_t{p.y} - a.y;
    const int64_t along = px * dx + py * dy;
    if (px * dy - py * dx != 0 || along <= 0 || along >= length2) continue;
    on.push_back({along, c});
  }
  std::sort(on.begin(), on.end());
  std::vector<int16_t> cuts;
  for (size_t i = 0; i < on.size(); i++)
    if (i == 0 || on[i].first != on[i - 1].first) cuts.push_back(on[i].second);  // one point per spot
  return cuts;
}

void OutlineWalls::add_walls(size_t i) {
  const SectorOutline& o = outlines_[i];
  const size_t n = o.corners.size();
  for (size_t k = 0; k < n; k++) {
    int16_t from = o.corners[k];
    const int16_t to = o.corners[(k + 1) % n];
    for (int16_t cut : corners_on_edge(from, to)) {
      add_edge(o, from, cut);
      from = cut;
    }
    add_edge(o, from, to);
  }
}

void OutlineWalls::add_edge(const SectorOutline& o, int16_t from, int16_t to) {
  const std::pair<int16_t, int16_t> key{std::min(from, to), std::max(from, to)};
  auto shared = edges_.find(key);
  if (shared == edges_.end()) {
    // One-sided until another outline shares the edge: the middle texture
    // only.
    if (world_.walls.size() >= static_cast<size_t>(INT16_MAX))
      throw WorldTextError(o.line, "too many walls (a world holds at most 32767)");
    WorldWall w = o.wall;
    w.point1 = from;
    w.point2 = to;
    w.front = o.sector;
    w.back = -1;
    w.upper_texture = w.lower_texture = 0;
    edges_[key] = {world_.walls.size(), &o};
    world_.walls.push_back(w);
    return;
  }
  WorldWall& w = world_.walls[shared->second.wall];
  const std::string edge = "the edge from point " + std::to_string(from) + " to point " + std::to_string(to);
  if (w.back >= 0)
    throw WorldTextError(o.line, edge + " already joins sectors " + std::to_string(w.front) + " and " +
                                     std::to_string(w.back));
  if (w.point1 == from)
    throw WorldTextError(o.line, edge + " runs the same way as in the outline of line " +
                                     std::to_string(shared->second.outline->line) + ": the two sectors overlap");
  // An opening: the sectors see each other, and the upper and lower parts
  // (where ceilings or floors differ) take the first outline's textures,
  // or this one's where the first gave none.
  const WorldWall& first = shared->second.outline->wall;
  w.back = o.sector;
  w.flags |= kWallTwoSided | o.wall.flags;
  w.middle_texture = 0;
  w.upper_texture = first.upper_texture ? first.upper_texture : o.wall.upper_texture;
  w.lower_texture = first.lower_texture ? first.lower_texture : o.wall.lower_texture;
}

}  // namespace mkres
