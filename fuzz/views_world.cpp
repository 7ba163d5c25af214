// Views of fuzzed worlds from fuzzed camera positions: the input is a
// camera header followed by a world file. The world is loaded as load_wld
// would load it, the camera and a few objects are placed where the header
// says (in a sector or not), and the view is drawn into a region of the
// screen; the sanitizers and a guard band round the region catch any read
// or write outside the view, the textures or the tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "graphics/store.h"
#include "mkres.h"
#include "mode8/engine.h"
#include "render/palette.h"
#include "render/screen.h"
#include "runtime/player.h"

namespace {

using namespace ornqx;

constexpr uint8_t kGuard = 0xA5;

struct Header {
  int32_t camera_x, camera_y;  // 16.16 world position
  int16_t camera_z, angle;
  uint8_t eye, pitch, view_w, view_h;
  uint8_t view_x, view_y, objects, fog;
  int16_t object_x[3], object_y[3];
  uint8_t object_graph[3], flags;
};

mkres::Graphic texture(int32_t code, int32_t w, int32_t h) {
  mkres::Graphic g = mkres::solid(w, h, 1);
  g.code = code;
  for (int32_t i = 0; i < w * h; ++i) g.pixels[size_t(i)] = static_cast<uint8_t>((i * 37 + code) % 7 == 0 ? 0 : i * 5 + code);
  return g;
}

Player& fuzz_player(int32_t& file) {
  static int32_t textures = 0;
  static Player* p = [] {
    auto* q = new Player;
    if (!q->vm.allocate(4096)) throw std::runtime_error("no memory image");
    alloc_screen_buffers(*q);
    init_regions(*q);
    alloc_colour_tables(*q);
    init_graphic_store(*q);
    q->errors.ignore_errors = true;
    // Textures of every kind a world can name: square powers of two, a
    // graphic taller than wide, a wide sky, tiny and odd sizes.
    textures = load_fpg_image(*q, mkres::fpg_bytes({texture(1, 64, 64), texture(2, 2, 2), texture(3, 32, 64),
                                                   texture(4, 300, 40), texture(5, 16, 16), texture(6, 7, 3),
                                                   texture(7, 128, 128), texture(8, 1, 1)},
                                                  mkres::test_palette()));
    return q;
  }();
  file = textures;
  return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Header h{};
  if (size < sizeof h) return 0;
  std::memcpy(&h, data, sizeof h);
  int32_t file = 0;
  Player& p = fuzz_player(file);
  Mode8& m = p.mode8;
  load_world_image(p, std::span<const uint8_t>(data + sizeof h, size - sizeof h), file);
  m.initialised = true;
  if (!m.active_view || m.sectors.count() == 0) return 0;
  set_fog_table(p, (h.fog & 1) != 0, h.fog % 64, 20, 40);
  m.fog_on = (h.fog & 2) != 0;
  m.active_view->fog_start = world::to_fixed(h.fog >> 2);
  m.active_view->fog_range = world::to_fixed(1 + (h.flags & 63));

  // The camera where the header puts it, in the sector that holds it or
  // else in one the header names (a camera outside its sector must be safe
  // too); then up to three objects.
  auto place = [&](world::Fixed x, world::Fixed y, world::Fixed z, int32_t angle, int32_t graph) -> world::Object& {
    world::Object& o = m.objects.add();
    o.point = &m.points.add();
    o.point->x = x;
    o.point->y = y;
    o.z = o.visual_z = z;
    o.angle = static_cast<int16_t>(angle & world::kAngleMask);
    o.height = world::to_fixed(32);
    o.flags = (graph & 1) ? world::object_flag::translucent : 0;
    o.mirror = graph & 2;
    if (graph) o.texture = sprite_texture(p, 1 + graph % 8, file);
    world::Sector* s = find_sector(p, x, y, true);
    if (!s) s = &m.sectors[std::abs(angle) % m.sectors.count()];
    link_object(o, s);
    return o;
  };
  world::Object& camera = place(h.camera_x, h.camera_y, world::to_fixed(h.camera_z), h.angle, 0);
  for (int i = 0; i < h.objects % 4 && i < 3; ++i)
    place(world::to_fixed(h.object_x[i]), world::to_fixed(h.object_y[i]), 0, i * 300, h.object_graph[i]);

  Screen& screen = p.screen;
  std::memset(screen.composition.data(), kGuard, screen.composition.size());
  const int32_t x0 = h.view_x % screen.width, y0 = h.view_y % screen.height;
  const int32_t w = 1 + h.view_w % (screen.width - x0), vh = 1 + h.view_h % (screen.height - y0);
  world::View& v = *m.active_view;
  v.target = screen.composition.data() + size_t(y0) * screen.width + x0;
  v.width = w;
  v.height = vh;
  v.row_pitch = screen.width;
  v.camera = &camera;
  v.eye_height = 8 + h.eye;
  v.pitch = static_cast<int8_t>(h.pitch) * 3;
  draw_world_view(p, 0);
  for (int32_t y = 0; y < screen.height; ++y)
    for (int32_t x = 0; x < screen.width; ++x)
      if ((x < x0 || x >= x0 + w || y < y0 || y >= y0 + vh) && screen.composition[size_t(y) * screen.width + x] != kGuard)
        std::abort();  // a pixel outside the view was written
  return 0;
}
