// Moving a scroll window each frame: after the camera process, or to the
// positions the program wrote into the window's record.
#include <algorithm>

#include "render/scroll.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

bool in_regions(int32_t r) { return static_cast<uint32_t>(r) < static_cast<uint32_t>(kRegions); }

// The move that brings screen coordinate s back inside [lo, hi).
int64_t overshoot(int64_t s, int64_t lo, int64_t hi) {
  if (s < lo) return s - lo;
  if (s >= hi) return s - hi + 1;
  return 0;
}

void follow_record(Player& p, int n, const int32_t* rec) {
  ScrollWindow& w = p.scrolls.windows[n];
  namespace f = scroll_field;
  for (int k = 0; k < w.type; ++k) {
    const ScrollPlane& pl = w.plane[k];
    const int32_t want_x = rec[k == 0 ? f::x1 : f::x2], want_y = rec[k == 0 ? f::y1 : f::y2];
    if (want_x != pl.x || want_y != pl.y) move_plane(p, n, k, want_x - pl.x, want_y - pl.y);
  }
}

void follow_camera(Player& p, int n, const int32_t* rec, int32_t camera) {
  ScrollWindow& w = p.scrolls.windows[n];
  const Vm& vm = p.vm;
  namespace f = scroll_field;
  // A camera that is not a live process leaves the window where it is.
  if (!vm.valid_word(camera) || !vm.valid_word(int64_t{camera} + slot::reserved_count)) return;
  if (!is_process(p, camera) || vm.mem[camera + slot::status] == status::free) return;
  const int32_t* b = vm.mem + camera;
  int64_t cx = b[slot::x], cy = b[slot::y];
  if (const int64_t res = b[slot::resolution]; res != 0) cx /= res, cy /= res;
  ScrollPlane& fg = w.plane[0];
  const int64_t sx = w.x + cx - fg.x, sy = w.y + cy - fg.y;
  int64_t t, r;
  const int32_t r1 = rec[f::region1], r2 = rec[f::region2];
  if (!in_regions(r1)) {
    t = cx - w.width / 2 - fg.x;
    r = cy - w.height / 2 - fg.y;
  } else {
    const Region& g = p.screen.region[r1];
    t = overshoot(sx, g.x0, g.x1);
    r = overshoot(sy, g.y0, g.y1);
  }
  if (in_regions(r2)) {
    // Outside region 2 the window catches up at once; inside it, at most
    // `speed` pixels per frame.
    const Region& g = p.screen.region[r2];
    const int64_t speed = rec[f::speed];
    if (sx < g.x0 || sx >= g.x1) t = overshoot(sx, g.x0, g.x1);
    else if (speed > 0) t = std::clamp(t, -speed, speed);
    if (sy < g.y0 || sy >= g.y1) r = overshoot(sy, g.y0, g.y1);
    else if (speed > 0) r = std::clamp(r, -speed, speed);
  }
  const int64_t old_x = fg.x, old_y = fg.y;
  move_plane(p, n, 0, t, r);
  const int64_t ratio = rec[f::ratio];
  if (w.type == 2 && ratio != 0)
    move_plane(p, n, 1, (fg.x - old_x) * 100 / ratio, (fg.y - old_y) * 100 / ratio);
}

}  // namespace

void update_scroll_position(Player& p, int n) {
  if (p.scrolls.windows[n].type == 0) return;
  const int32_t* rec = p.vm.mem + global::scroll + n * global::scroll_entry_words;
  const int32_t camera = rec[scroll_field::camera];
  if (camera == 0) follow_record(p, n, rec);
  else follow_camera(p, n, rec, camera);
  write_back_positions(p, n);
}

}  // namespace ornqx
