// The processes standing on a mode 7 floor (coord_type 2): their depth and
// lateral offset from the eye, then scaled sprites drawn farthest first,
// their graphic optionally chosen by the direction they are seen from.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/geometry.h"
#include "mode7/mode7.h"
#include "render/paint.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

using geometry::kThousandthsPerRadian;

// Single precision as the geometry code rounds it: each function's result
// rounded to float.
float f32(double v) { return static_cast<float>(v); }

int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
int32_t truncate_float(float v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(static_cast<double>(v), -2147483648.0, 2147483647.0));
}

int32_t code_bound(int32_t file) { return file == 0 ? kFile0Codes : kFileCodes; }

// Direction k (0..4095) picks the process's graphic from its angle table.
// False when the table is unusable.
bool pick_from_angle_table(Player& p, int32_t* b, int32_t table, int32_t k) {
  const int32_t n = angle_table_size(p, table);
  if (n == 0) return false;
  choose_from_angle_table(p, b, table, n, k, 4096);
  return true;
}

// Draws process b standing at (x, y) on the screen with the given size;
// k is the direction (0..4095) it is seen from.
void paint_mode7_process(Player& p, const Mode7Window& w, int32_t* b, int32_t x, int32_t y, int32_t size,
                     int32_t k) {
  const int32_t file = b[slot::file];
  if (static_cast<uint32_t>(file) > 63u) return;
  const int32_t table = b[slot::angle_graphs];
  if (table > 0 && !pick_from_angle_table(p, b, table, k)) return;
  const int32_t graph = b[slot::graph];
  if (graph <= 0 || graph >= code_bound(file)) return;
  const uint8_t* g = find_graphic(p, file, graph);
  if (!g) return;

  Raster& r = p.paint.r;
  r.surface = p.screen.composition.data(), r.surface_width = p.screen.width, r.surface_height = p.screen.height;
  r.ghost = ghost_table_for(p, b[slot::flags]);
  r.clipx0 = std::max(w.x, 0), r.clipx1 = saturate(std::min<int64_t>(int64_t{w.x} + w.width, r.surface_width));
  r.clipy0 = std::max(w.y, 0), r.clipy1 = saturate(std::min<int64_t>(int64_t{w.y} + w.height, r.surface_height));
  if (r.clipx0 >= r.clipx1 || r.clipy0 >= r.clipy1) return;
  // A sprite stands on its bottom centre unless it has a control point 0.
  int32_t cx = grec::width(g) / 2, cy = grec::height(g) - 1;
  if (grec::num_points(g) > 0 && grec::point_x(g, 0) != 0xFFFF) cx = grec::point_x(g, 0), cy = grec::point_y(g, 0);
  raster_scaled(r, grec::pixels(g), x, y, grec::width(g), grec::height(g), cx, cy, size, b[slot::flags]);
}

// Depth and lateral offset of every process window n shows, seen from
// (cx, cy) looking along a, farthest first. They are kept in
// Mode7::sprites rather than in the process's slots: a depth left in its
// mode 8 object slot would make the removal of the process destroy an
// unrelated mode 8 object. Every block's `painted` mark is cleared.
void gather_sprites(Player& p, int n, int64_t cx, int64_t cy, float a) {
  Vm& vm = p.vm;
  auto& list = p.mode7.sprites;
  list.clear();
  if (vm.block_words <= 0) return;
  for (int64_t blk = vm.first_block; blk <= vm.last_block; blk += vm.block_words) {
    if (!vm.valid_word(blk + slot::reserved_count)) break;
    int32_t* b = vm.mem + blk;
    b[slot::painted] = 0;
    if (b[slot::coord_type] != 2) continue;
    const int32_t st = b[slot::status];
    if (st != status::alive && st != status::frozen) continue;
    const int32_t mask = b[slot::view_mask];
    if (mask != 0 && !((mask >> n) & 1)) continue;
    int64_t x = int64_t{b[slot::x]} * 16, y = int64_t{b[slot::y]} * 16;
    const int32_t res = b[slot::resolution];
    if (res > 0) x /= res, y /= res;
    const int64_t px = x - cx, py = cy - y;
    if ((px == 0 && py == 0) || std::llabs(px) + std::llabs(py) > 44800) continue;
    const auto dist = static_cast<float>(static_cast<int64_t>(std::sqrt(static_cast<double>(px * px + py * py))));
    const float theta = a - f32(std::atan2(static_cast<double>(py), static_cast<double>(px)));
    const int32_t depth = truncate_float(f32(std::cos(static_cast<double>(theta))) * dist);
    if (depth == 0) continue;
    list.push_back({static_cast<int32_t>(blk), depth, truncate_float(f32(std::sin(static_cast<double>(theta))) * dist), b[slot::z]});
  }
  // Farthest first; on equal depth the greater z, then the lower block.
  std::sort(list.begin(), list.end(), [](const Mode7::Sprite& l, const Mode7::Sprite& r) {
    if (l.depth != r.depth) return l.depth > r.depth;
    if (l.z != r.z) return l.z > r.z;
    return l.block < r.block;
  });
}

// Projects sprite s of window w (fields m, focal distance fd, view angle a)
// onto the screen: where it stands, its size, and the direction it is seen
// from; then draws it. Sprites nearer than 32 units are only marked.
void project_sprite(Player& p, const Mode7Window& w, const int32_t* m, int64_t fd, float a,
                    const Mode7::Sprite& s) {
  int32_t* b = p.vm.mem + s.block;
  b[slot::painted] = 1;
  const int64_t dd = s.depth;
  if (dd <= 31) return;
  const int64_t cy0 = int64_t{w.y} + w.height / 2;
  const int64_t hr = saturate(int64_t{m[m7_field::height]} - b[slot::height]);
  const int64_t yg = (hr - (dd - fd) * hr / dd) / 4 + cy0;
  const int64_t sy = yg - w.height / 2 + m[m7_field::horizon];
  const int64_t hr2 = hr + 1000;
  const int64_t size = int64_t{saturate(((hr2 - (dd - fd) * hr2 / dd) / 4 + cy0) - yg)} * b[slot::size] / 1000;
  const int64_t sx = int64_t{w.x} + w.width / 2 + (int64_t{s.lateral} * fd) / (dd * 16);
  const float turn = (static_cast<float>(b[slot::angle] / kThousandthsPerRadian) - a) * 4096.0f / 6.2831853f;
  int64_t k = int64_t{truncate_float(turn)} + 1024;
  k %= 4096;
  if (k < 0) k += 4096;
  paint_mode7_process(p, w, b, saturate(sx), saturate(sy), saturate(size), static_cast<int32_t>(k));
}

}  // namespace

void paint_mode7_processes(Player& p, int n, int64_t ex, int64_t ey, float a) {
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kMode7Windows)) return;
  const Mode7Window& w = p.mode7.windows[n];
  const int32_t* m = p.vm.mem + global::m7 + n * global::m7_entry_words;
  // Kept within a machine word, so that the products cannot overflow.
  const int64_t fd = std::clamp<int64_t>(int64_t{m[m7_field::focus]} * w.width * 16 / 320, INT32_MIN, INT32_MAX);
  gather_sprites(p, n, ex / 4096, ey / 4096, a);
  for (const Mode7::Sprite& s : p.mode7.sprites) project_sprite(p, w, m, fd, a, s);
}

}  // namespace ornqx
