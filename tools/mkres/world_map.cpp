// A top-down picture of a world: walls as lines (one-sided, two-sided and
// solid ones in their own colours), their points, and the flags as dots.
// North (growing world y) is up.
#include <algorithm>
#include <cstdlib>

#include "world_model.h"

namespace mkres {

namespace {

constexpr int kMargin = 8;
constexpr int32_t kProgramToWorldY = 30208;  // world y = 30208 - program y (flags are in program y)

struct Bounds {
  int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
  void add(int64_t x, int64_t y) {
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
  bool empty() const { return min_x > max_x; }
};

class Canvas {
 public:
  Canvas(const Bounds& b, int size) : b_(b), size_(size) {
    extent_ = std::max<int64_t>({b.max_x - b.min_x, b.max_y - b.min_y, 1});
    image.width = column(b.max_x) + 1 + kMargin;
    image.height = row(b.min_y) + 1 + kMargin;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, kMapBackground);
  }
  // Pixel column and row of a map position (exact in integers).
  int column(int64_t x) const { return kMargin + static_cast<int>((x - b_.min_x) * size_ / extent_); }
  int row(int64_t y) const { return kMargin + static_cast<int>((b_.max_y - y) * size_ / extent_); }
  void plot(int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < image.width && y < image.height)
      image.pixels[static_cast<size_t>(y) * image.width + x] = colour;
  }
  void line(int x0, int y0, int x1, int y1, uint8_t colour) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      plot(x0, y0, colour);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  void dot(int x, int y, int radius, uint8_t colour) {
    for (int dy = -radius; dy <= radius; dy++)
      for (int dx = -radius; dx <= radius; dx++) plot(x + dx, y + dy, colour);
  }

  WorldMapImage image;

 private:
  Bounds b_;
  int64_t size_, extent_ = 1;
};

}  // namespace

WorldMapImage draw_world_map(const World& w, int size) {
  auto point_ok = [&](int16_t i) { return i >= 0 && static_cast<size_t>(i) < w.points.size(); };
  Bounds b;
  for (const WorldWall& wl : w.walls)
    for (int16_t i : {wl.point1, wl.point2})
      if (point_ok(i)) b.add(w.points[i].x, w.points[i].y);
  for (const WorldFlag& f : w.flags) b.add(f.x, int64_t{kProgramToWorldY} - f.y);
  if (b.empty()) b.add(0, 0);

  Canvas c(b, std::max(size, 1));
  // One-sided walls first, so that openings and solid walls drawn over
  // them stay visible where they meet.
  for (int pass = 0; pass < 2; pass++)
    for (const WorldWall& wl : w.walls) {
      if (!point_ok(wl.point1) || !point_ok(wl.point2)) continue;
      const bool opening = wl.back >= 0;
      if (opening != (pass == 1)) continue;
      const uint8_t colour = (wl.flags & kWallSolid) ? kMapSolid : opening ? kMapTwoSided : kMapOneSided;
      const WorldPoint &p = w.points[wl.point1], &q = w.points[wl.point2];
      c.line(c.column(p.x), c.row(p.y), c.column(q.x), c.row(q.y), colour);
    }
  for (const WorldWall& wl : w.walls)
    for (int16_t i : {wl.point1, wl.point2})
      if (point_ok(i)) c.plot(c.column(w.points[i].x), c.row(w.points[i].y), kMapPoint);
  for (const WorldFlag& f : w.flags) c.dot(c.column(f.x), c.row(int64_t{kProgramToWorldY} - f.y), 1, kMapFlag);
  return std::move(c.image);
}

}  // namespace mkres
