// The collision built-ins: `collision` (overlapping processes of a type, one
// per call in increasing identifier order within a frame, or the mouse
// pointer over the caller) and `out_region`.
#include <algorithm>
#include <cmath>
#include <new>

#include "collision/collision.h"
#include "runtime/builtin.h"
#include "runtime/errors.h"
#include "runtime/layout.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

// The first active scroll window the view mask accepts, or -1.
int first_window(const Player& p, int32_t view_mask, ScrollWindowView& v) {
  for (int i = 0; i < 10; ++i)
    if (view_accepts(view_mask, i) && scroll_window_view(p, i, v)) return i;
  return -1;
}

void move_into_window(Shape& s, const ScrollWindowView& v) {
  s.x += int64_t{v.x} - v.plane_x, s.y += int64_t{v.y} - v.plane_y;
}

int64_t isqrt_trunc(double v) { return static_cast<int64_t>(std::sqrt(v)); }

// Makes the cleared mask for the caller's box; false after error 100.
bool make_mask(Player& p) {
  Collision& c = p.collision;
  const int64_t mask_width = c.clipx1 - c.clipx0 + 1, mask_height = c.clipy1 - c.clipy0 + 1;
  if (mask_width <= 0 || mask_height <= 0 || mask_width > kMaxMaskBytes || mask_height > kMaxMaskBytes ||
      mask_width * mask_height > kMaxMaskBytes) {
    raise_error(p, error::no_memory);
    return false;
  }
  try {
    c.buffer.assign(static_cast<size_t>(mask_width * mask_height), 0);
  } catch (const std::bad_alloc&) {
    raise_error(p, error::no_memory);
    return false;
  }
  c.buffer_width = static_cast<int32_t>(mask_width), c.buffer_height = static_cast<int32_t>(mask_height);
  c.caller_radius = -1;
  return true;
}

// A mask much larger than a sprite is given back rather than kept.
void release_large_mask(Collision& c) {
  constexpr size_t kKeep = size_t{1} << 20;
  if (c.buffer.capacity() > kKeep) std::vector<uint8_t>().swap(c.buffer);
  if (c.scratch.capacity() > kKeep) std::vector<uint8_t>().swap(c.scratch);
}

// Candidate t as a shape in screen coordinates; false when it is not to be
// considered (its window, angle table, file or graphic is unusable).
bool candidate_shape(Player& p, int32_t t, int window, Shape& s) {
  const int32_t* b = p.vm.mem + t;
  ScrollWindowView v;
  bool in_scroll = b[slot::coord_type] == 1;
  if (in_scroll) {
    if (window >= 0) {
      if (!view_accepts(b[slot::view_mask], window) || !scroll_window_view(p, window, v)) return false;
    } else if (first_window(p, b[slot::view_mask], v) < 0) {
      return false;
    }
  }
  int32_t graph, angle;
  if (!choose_graphic(p, t, graph, angle)) return false;
  const int32_t file = b[slot::file];
  const uint8_t* g = find_graphic(p, file, graph);
  if (!g) return false;
  shape_of(p, t, g, angle, s);
  if (in_scroll) move_into_window(s, v);
  return true;
}

// Coarse tests, then the pixel test, for candidate shape s.
bool candidate_collides(Player& p, Shape& s) {
  Collision& c = p.collision;
  c.collides = false;
  if (s.angle != 0) {
    if (c.caller_radius < 0) {
      const int64_t mask_width = c.buffer_width, mask_height = c.buffer_height;
      c.caller_radius = isqrt_trunc(static_cast<double>((mask_width * mask_width + mask_height * mask_height) / 4));
    }
    const int64_t w = s.width, h = s.height;
    const int64_t reach = isqrt_trunc(static_cast<double>(w * w + h * h)) * s.size / 100 + c.caller_radius;
    const int64_t qx = s.x - (c.clipx0 + c.clipx1) / 2, qy = s.y - (c.clipy0 + c.clipy1) / 2;
    const double q2 = static_cast<double>(qx) * static_cast<double>(qx) + static_cast<double>(qy) * static_cast<double>(qy);
    if (isqrt_trunc(q2) > reach) return false;
  }
  shape_box(s);
  if (s.x0 > c.clipx1 || s.x1 < c.clipx0 || s.y0 > c.clipy1 || s.y1 < c.clipy0) return false;
  return test_collision(p, s);
}

// The candidate scan from block `from`; the caller's mask and box are made.
int32_t find_collision(Player& p, int64_t from, int32_t type, int window) {
  Vm& vm = p.vm;
  Collision& c = p.collision;
  const int32_t me = vm.id;
  if (type == 0) {
    const int64_t mx = vm.mem[global::mouse + global::mouse_field::x];
    const int64_t my = vm.mem[global::mouse + global::mouse_field::y];
    if (mx < c.clipx0 || mx > c.clipx1 || my < c.clipy0 || my > c.clipy1) return 0;
    return c.buffer[(my - c.clipy0) * c.buffer_width + (mx - c.clipx0)] ? me : 0;
  }
  // A cursor the program changed may not fall on a block: realign it.
  int64_t t = std::max<int64_t>(from, vm.first_block);
  t = vm.main_block + (t - vm.main_block + vm.block_words - 1) / vm.block_words * vm.block_words;
  for (; t <= vm.last_block; t += vm.block_words) {
    if (t == me) continue;
    const int32_t* b = vm.mem + t;
    if (b[slot::process_type] != type) continue;
    if (b[slot::status] != status::alive && b[slot::status] != status::frozen) continue;
    if (b[slot::coord_type] > 1) continue;
    Shape s;
    if (!candidate_shape(p, static_cast<int32_t>(t), window, s)) continue;
    if (candidate_collides(p, s)) {
      vm.mem[me + slot::scan_id] = static_cast<int32_t>(t + vm.block_words);
      return static_cast<int32_t>(t);
    }
  }
  vm.mem[me + slot::scan_id] = static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
  return 0;
}

// The shape of process id's graphic on the screen with its box; false when
// it has none (a bad angle table, file or graphic raises as the lookup says).
bool boxed_shape_of(Player& p, int32_t id, Shape& s) {
  int32_t graph, angle;
  if (!choose_graphic(p, id, graph, angle)) return false;
  const uint8_t* g = graphic_lookup(p, p.vm.mem[id + slot::file], graph);
  if (!g) return false;
  shape_of(p, id, g, angle, s);
  shape_box(s);
  return true;
}

int32_t collision_of(Player& p, int32_t type) {
  Vm& vm = p.vm;
  const int32_t me = vm.id;
  int32_t* b = vm.mem + me;
  if (b[slot::coord_type] == 2) {
    raise_error(p, error::region_check_in_mode7);
    return 0;
  }
  int64_t from;
  if (b[slot::scan_id] == 0 || b[slot::type_scan] != type) {
    b[slot::type_scan] = type;
    from = vm.first_block;
  } else {
    from = b[slot::scan_id];
    if (from > vm.last_block) return 0;
  }

  Shape s;
  if (!boxed_shape_of(p, me, s)) return 0;
  Collision& c = p.collision;
  c.clipx0 = s.x0, c.clipy0 = s.y0, c.clipx1 = s.x1, c.clipy1 = s.y1;
  if (!make_mask(p)) return 0;
  put_collision(p, s);

  int32_t result = 0;
  if (b[slot::coord_type] == 1) {
    ScrollWindowView v;
    const int window = first_window(p, b[slot::view_mask], v);
    if (window >= 0) {
      const int64_t dx = int64_t{v.x} - v.plane_x, dy = int64_t{v.y} - v.plane_y;
      c.clipx0 += dx, c.clipx1 += dx, c.clipy0 += dy, c.clipy1 += dy;
      result = find_collision(p, from, type, window);
    }
  } else {
    result = find_collision(p, from, type, -1);
  }
  release_large_mask(c);
  return result;
}

// The box overlaps region r: strict on every side.
bool box_meets(int64_t x0, int64_t y0, int64_t w, int64_t h, const Region& r) {
  return x0 < r.x1 && y0 < r.y1 && x0 + w > r.x0 && y0 + h > r.y0;
}

int32_t out_region_of(Player& p, int32_t id, int32_t region) {
  // Something that is not a live process has no graphic in any region.
  if (!is_process(p, id)) return 1;
  const int32_t* b = p.vm.mem + id;
  if (b[slot::coord_type] == 2) {
    raise_error(p, error::collision_in_mode7);
    return 1;
  }
  if (static_cast<uint32_t>(region) > 31u) {
    raise_error(p, error::bad_region);
    return 1;
  }
  Shape s;
  if (!boxed_shape_of(p, id, s)) return 1;
  const int64_t w = s.x1 - s.x0 + 1, h = s.y1 - s.y0 + 1;
  const Region& r = p.screen.region[region];
  if (b[slot::coord_type] == 0) return box_meets(s.x0, s.y0, w, h, r) ? 0 : 1;
  if (b[slot::coord_type] != 1) return 1;
  for (int i = 0; i < 10; ++i) {
    ScrollWindowView v;
    if (!view_accepts(b[slot::view_mask], i) || !scroll_window_view(p, i, v)) continue;
    // The box on the screen, cut to the window.
    const int64_t dx = int64_t{v.x} - v.plane_x, dy = int64_t{v.y} - v.plane_y;
    const int64_t x0 = std::max<int64_t>(s.x0 + dx, v.x), y0 = std::max<int64_t>(s.y0 + dy, v.y);
    const int64_t x1 = std::min<int64_t>(s.x0 + dx + w, int64_t{v.x} + v.w);
    const int64_t y1 = std::min<int64_t>(s.y0 + dy + h, int64_t{v.y} + v.h);
    if (x0 < x1 && y0 < y1 && box_meets(x0, y0, x1 - x0, y1 - y0, r)) return 0;
  }
  return 1;
}

}  // namespace

namespace builtin {

void collision(Player& p) { ret(p, 1, collision_of(p, arg(p, 1, 0))); }

void out_region(Player& p) { ret(p, 2, out_region_of(p, arg(p, 2, 0), arg(p, 2, 1))); }

}  // namespace builtin
}  // namespace ornqx
