// Drawing one view of the sector world into its region, before every other
// layer of the frame: the set-up of the eye, the scan from the camera's
// sector, the records drawn nearest first until every column is closed or
// none is left, then the masked spans of objects and see-through walls.
#include "mode8/view_draw.h"

#include "runtime/player.h"

namespace ornqx {
namespace {

// Frame stamps: 128 per pass, so that a stamp never repeats while a pass
// runs and never equals the -1 of records not yet seen.
constexpr int32_t kStampsPerPass = 128;

// The view's rectangle lies within the screen buffer.
bool target_inside_screen(const Player& p, const world::View& v) {
  const Screen& s = p.screen;
  if (v.width <= 0 || v.height <= 0 || !v.target || v.row_pitch != s.width || s.composition.empty()) return false;
  const uint8_t* begin = s.composition.data();
  const uint8_t* end = begin + s.composition.size();
  if (v.target < begin || v.target >= end) return false;
  const auto offset = static_cast<size_t>(v.target - begin);
  const size_t column = offset % static_cast<size_t>(s.width), row = offset / static_cast<size_t>(s.width);
  return column + static_cast<size_t>(v.width) <= static_cast<size_t>(s.width) &&
         row + static_cast<size_t>(v.height) <= static_cast<size_t>(s.height);
}

}  // namespace

void draw_world_view(Player& p, int) {
  Mode8& m8 = p.mode8;
  if (!m8.initialised || !m8.active_view) return;
  world::View& view = *m8.active_view;
  if (!view.camera || !view.camera->point || !view.camera->sector || !target_inside_screen(p, view)) return;
  world::ViewDrawing& d = m8.drawing;
  world::Pass s{p, m8, view, d};

  world::set_up_view(s);
  d.masked_used = 0;
  world::reset_surfaces(s);
  for (int32_t x = 0; x < view.width; ++x) {
    d.top[static_cast<size_t>(x)] = 0;
    d.bottom[static_cast<size_t>(x)] = view.height;
  }
  d.closed = 0;

  d.stamp = static_cast<int32_t>(static_cast<uint32_t>(d.frames) * kStampsPerPass + 1);
  world::clear_records(d);
  world::scan_sector(s, view.camera->sector);
  while (d.closed < view.width) {
    world::DrawRecord* r = world::next_record(d);
    if (!r) break;
    if (r->is_object())
      world::draw_object(s, *r);
    else if (r->flags & world::record_flag::has_back)
      world::draw_complex_wall(s, *r);
    else
      world::draw_simple_wall(s, *r);
  }
  world::draw_masked(s);
  d.frames = static_cast<int32_t>(static_cast<uint32_t>(d.frames) + 1);
}

}  // namespace ornqx
