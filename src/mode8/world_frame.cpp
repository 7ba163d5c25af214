// The world's part of the frame end once the objects follow their
// processes: every object settles against floors, ceilings and walls, then
// each view that is on is set up from its slot and camera and drawn. Also
// the world's lifecycle: emptying it, and running out of memory.
#include <algorithm>

#include "mode8/engine.h"
#include "render/screen.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

using namespace world;

constexpr int32_t kMinCameraHeight = 16;
constexpr int32_t kMinEye = 8;
constexpr int32_t kEyeBelowTop = 8;  // the eye stays this far below the camera's top
constexpr int32_t kMaxPitch = 360;

int32_t& view_word(Player& p, int slot, int field) {
  return p.vm.mem[global::m8 + slot * global::m8_entry_words + field];
}

// The camera's object when the slot names a live mode 8 process.
Object* camera_object(Player& p, int32_t camera) {
  if (!is_process(p, camera) || p.vm.mem[camera + slot::status] == status::free) return nullptr;
  return p.mode8.objects.at(p.vm.mem[camera + slot::m8_object]);
}

}  // namespace

void run_views(Player& p) {
  Mode8& m = p.mode8;
  for (int i = 0; i < m.objects.count(); ++i) update_object(p, m.objects[i]);
  if (!m.active_view) return;
  Screen& screen = p.screen;
  for (int slot = 0; slot < kViewSlots; ++slot) {
    const int32_t region = m.view_region[slot];
    if (region < 0 || region >= kRegions) continue;
    const int32_t camera = view_word(p, slot, 1);
    Object* eye = camera_object(p, camera);
    if (!eye) continue;
    int32_t& height = p.vm.mem[camera + slot::height];
    if (height < kMinCameraHeight) height = kMinCameraHeight;
    int32_t& eye_height = view_word(p, slot, 2);
    if (eye_height < kMinEye) eye_height = kMinEye;
    if (eye_height > height - kEyeBelowTop) eye_height = height - kEyeBelowTop;
    int32_t& pitch = view_word(p, slot, 3);
    pitch = std::clamp(pitch, -kMaxPitch, kMaxPitch);
    // The region, kept inside the screen buffer.
    const Region& r = screen.region[region];
    const int32_t x0 = std::clamp(r.x0, 0, screen.width), x1 = std::clamp(r.x1, 0, screen.width);
    const int32_t y0 = std::clamp(r.y0, 0, screen.height), y1 = std::clamp(r.y1, 0, screen.height);
    if (x1 <= x0 || y1 <= y0 || screen.composition.empty()) continue;
    View& v = *m.active_view;
    v.target = screen.composition.data() + static_cast<size_t>(y0) * screen.width + x0;
    v.width = x1 - x0;
    v.height = y1 - y0;
    v.row_pitch = screen.width;
    v.camera = eye;
    v.eye_height = eye_height;
    v.pitch = pitch;
    for (int i = 0; i < m.objects.count(); ++i) {
      Object& o = m.objects[i];
      o.texture = o.view_texture[slot];
      o.mirror = o.view_mirror[slot];
    }
    draw_world_view(p, slot);
  }
}

void clear_world(Player& p) {
  Mode8& m = p.mode8;
  m.points.release();
  m.sectors.release();
  m.walls.release();
  m.objects.release();
  m.views.release();
  m.textures.release();
  m.sector_walls = {};
  m.flags = {};
  m.texture_index = {};
  m.bands = {};
  m.record = {};
  m.active_view = nullptr;
  m.world_points = 0;
  m.locator_dirty = true;
}

void world_out_of_memory(Player& p) {
  clear_world(p);
  p.mode8.initialised = false;
  raise_fatal(p, error::no_memory);
}

void mode8_shutdown(Player& p) {
  clear_world(p);
  p.mode8.initialised = false;
}

}  // namespace ornqx
