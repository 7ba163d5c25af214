// The shape of a process's graphic as the screen painter draws it: which
// graphic (angle tables), where (resolution, scroll windows), and the
// bounding box of the unrotated, scaled or rotated graphic.
#include <algorithm>

#include "collision/collision.h"
#include "runtime/layout.h"
#include "runtime/player.h"

namespace ornqx {

bool choose_graphic(Player& p, int32_t b, int32_t& graph, int32_t& angle) {
  Vm& vm = p.vm;
  int32_t* pb = vm.mem + b;
  const int32_t table = pb[slot::angle_graphs];
  if (table <= 0) {
    graph = pb[slot::graph], angle = pb[slot::angle];
    return true;
  }
  // Word 0 a count n (1..256), words 1..n one graphic per direction; a
  // negative code shows its graphic mirrored. A table outside memory is
  // unusable like one with a bad count.
  if (!vm.valid_word(table)) return false;
  const int32_t n = vm.mem[table];
  if (static_cast<uint32_t>(n - 1) > 255u || !vm.valid_word(int64_t{table} + n)) return false;
  int32_t a = pb[slot::angle] % 360000;
  if (a < 0) a += 360000;
  pb[slot::flags] &= ~raster_flag::mirror_x;
  int32_t k = ((a + 360000 / (2 * n)) * n) / 360000;
  if (k == n) k = 0;
  graph = vm.mem[table + 1 + k];
  if (graph < 0) {
    // The most negative code stays negative: an invalid graphic.
    graph = static_cast<int32_t>(0u - static_cast<uint32_t>(graph));
    pb[slot::flags] |= raster_flag::mirror_x;
  }
  angle = 0;
  return true;
}

void shape_of(const Player& p, int32_t b, const uint8_t* g, int32_t angle, Shape& s) {
  const int32_t* pb = p.vm.mem + b;
  s.pixels = grec::pixels(g);
  s.width = grec::width(g), s.height = grec::height(g);
  grec::centre(g, s.cx, s.cy);
  s.angle = angle, s.size = pb[slot::size], s.flags = pb[slot::flags];
  s.x = pb[slot::x], s.y = pb[slot::y];
  const int32_t resolution = pb[slot::resolution];
  if (resolution > 0) s.x /= resolution, s.y /= resolution;
}

void shape_box(Shape& s) {
  const bool mx = s.flags & raster_flag::mirror_x, my = s.flags & raster_flag::mirror_y;
  const int64_t ax = mx ? int64_t{s.width} - 1 - s.cx : s.cx;
  const int64_t ay = my ? int64_t{s.height} - 1 - s.cy : s.cy;
  if (s.angle != 0) {
    // Positions far outside any screen are kept within the rasterisers'
    // range; such a box meets nothing.
    const auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30)); };
    s.corners = rotated_corners(clamp32(s.x), clamp32(s.y), s.width, s.height, s.cx, s.cy, s.angle,
                                s.size, s.flags);
    const RotatedCorners& c = s.corners;
    s.x0 = *std::min_element(c.x, c.x + 4), s.x1 = *std::max_element(c.x, c.x + 4);
    s.y0 = *std::min_element(c.y, c.y + 4), s.y1 = *std::max_element(c.y, c.y + 4);
  } else if (s.size != 100) {
    s.x0 = s.x - ax * s.size / 100, s.y0 = s.y - ay * s.size / 100;
    s.x1 = std::max(s.x0, s.x0 + int64_t{s.width} * s.size / 100 - 1);
    s.y1 = std::max(s.y0, s.y0 + int64_t{s.height} * s.size / 100 - 1);
  } else {
    s.x0 = s.x - ax, s.y0 = s.y - ay;
    s.x1 = s.x0 + s.width - 1, s.y1 = s.y0 + s.height - 1;
  }
}

bool scroll_window_view(const Player& p, int n, ScrollWindowView& v) {
  if (!scroll_window_rect(p, n, v.x, v.y, v.w, v.h)) return false;
  // The foreground plane's actual position: the program's record may hold
  // a position it wrote that the window has not moved to yet.
  const ScrollPlane& fg = p.scrolls.windows[n].plane[0];
  v.plane_x = static_cast<int32_t>(fg.x), v.plane_y = static_cast<int32_t>(fg.y);
  return true;
}

}  // namespace ornqx
