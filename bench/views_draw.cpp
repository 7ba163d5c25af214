// One view of the demo's level (examples/demo/level.txt: a hall, steps, a
// terrace under the sky, a fenced yard, lamps, trees and a translucent orb,
// in fog) at 320 x 200 and at 640 x 480, beside the floor of any renderer
// that writes each pixel once: every pixel of the same view written once
// through a texture lookup and a light-table lookup. Also a whole frame of
// ten views tiling a 320 x 200 screen.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "graphics/store.h"
#include "mkres.h"
#include "mode8/engine.h"
#include "render/palette.h"
#include "render/screen.h"
#include "runtime/player.h"
#include "world_text.h"

namespace ornqx {
namespace {

using world::to_fixed;

// A 64 x 64 texture of varied colours (the content only has to be typical).
mkres::Graphic texture(int32_t code, int32_t w, int32_t h, int seed, bool holes = false) {
  mkres::Graphic g = mkres::solid(w, h, 1);
  g.code = code;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      auto c = static_cast<uint8_t>(16 + ((x * 7 + y * 13 + seed * 31) ^ (x * y)) % 200);
      if (holes && (x % 16 < 6 || (x - w / 2) * (x - w / 2) + (y - h / 3) * (y - h / 3) > w * w)) c = 0;
      g.pixels[size_t(y * w + x)] = c;
    }
  return g;
}

std::string demo_level() {
  std::ifstream in(ORNQX_DEMO_LEVEL);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Scene {
  std::unique_ptr<Player> owner = std::make_unique<Player>();
  Player& p = *owner;
  int32_t file = 0;

  Scene(int32_t screen_width, int32_t screen_height) {
    p.vm.allocate(0x10000);
    p.screen.width = screen_width;
    p.screen.height = screen_height;
    alloc_screen_buffers(p);
    init_regions(p);
    alloc_colour_tables(p);
    init_graphic_store(p);
    std::vector<mkres::Graphic> textures;
    for (int32_t code = 10; code <= 16; ++code) textures.push_back(texture(code, 64, 64, code, code == 14));
    textures[5] = texture(15, 512, 128, 15);  // the sky
    textures.push_back(texture(17, 32, 64, 17, true));
    textures.push_back(texture(18, 16, 64, 18, true));
    textures.push_back(texture(4, 48, 48, 4, true));
    file = load_fpg_image(p, mkres::fpg_bytes(textures, mkres::test_palette()));
    const std::vector<uint8_t> bytes = mkres::build_world_file(demo_level());
    load_world_image(p, bytes, file);
    p.mode8.initialised = true;
    set_fog_table(p, true, 22, 25, 31);
    p.mode8.fog_on = true;
    p.mode8.active_view->fog_start = to_fixed(64);
    p.mode8.active_view->fog_range = to_fixed(128);
    // The demo's objects: lamps, trees and the orb at their marked spots.
    for (auto [x, y, graph] : {std::tuple{256, 64, 18}, {256, 320, 18}, {192, -160, 17}, {320, -96, 17},
                               {830, 308, 17}, {800, 192, 4}})
      object(x, y, graph == 4 ? 100 : 0, 0, graph);
  }

  world::Object& object(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t graph) {
    Mode8& m = p.mode8;
    world::Object& o = m.objects.add();
    o.point = &m.points.add();
    o.point->x = to_fixed(x);
    o.point->y = to_fixed(y);
    o.z = o.visual_z = to_fixed(z);
    o.angle = static_cast<int16_t>(angle);
    o.height = to_fixed(48);
    if (graph) o.texture = sprite_texture(p, graph, file);
    if (graph == 4) o.flags |= world::object_flag::translucent;
    link_object(o, find_sector(p, o.point->x, o.point->y, true));
    return o;
  }

  void set_view(world::Object& camera, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    world::View& v = *p.mode8.active_view;
    v.target = p.screen.composition.data() + size_t(y0) * p.screen.width + x0;
    v.width = w;
    v.height = h;
    v.row_pitch = p.screen.width;
    v.camera = &camera;
    v.eye_height = 32;
    v.pitch = 0;
  }
};

// The walker's first view: the hall, the steps and the terrace beyond.
void BM_view_of_demo_level(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  Scene s(w, h);
  world::Object& camera = s.object(96, 192, 0, 0, 0);
  s.set_view(camera, 0, 0, w, h);
  for (auto _ : state) {
    draw_world_view(s.p, 0);
    benchmark::DoNotOptimize(s.p.screen.composition.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_view_of_demo_level)->Args({320, 200})->Args({640, 480});

// The floor of a renderer that writes each pixel once: each pixel of the
// view a texel of a 64 x 64 texture, stepped along the row, through a row
// of the light table.
void BM_each_pixel_once(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  Scene s(w, h);
  const world::Texture* t = s.p.mode8.sectors[0].floor_texture;
  const uint8_t* tex = surface_pixels(s.p, *const_cast<world::Texture*>(t));
  uint8_t* screen = s.p.screen.composition.data();
  int32_t frame = 0;
  for (auto _ : state) {
    const uint8_t* light = s.p.mode8.palette.light[frame++ & 15];
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* dst = screen + size_t(y) * w;
      uint32_t u = static_cast<uint32_t>(y) * 40503u, v = static_cast<uint32_t>(y) << 15;
      const uint32_t du = 45000u + static_cast<uint32_t>(y), dv = 23000u;
      for (int32_t x = 0; x < w; ++x, u += du, v += dv) dst[x] = light[tex[((u >> 16) & 63) * 64 + ((v >> 16) & 63)]];
    }
    benchmark::DoNotOptimize(screen);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_each_pixel_once)->Args({320, 200})->Args({640, 480});

// A whole frame of ten views, 64 x 100 each in two rows of five, every one
// from its own spot of the level.
void BM_frame_of_ten_views(benchmark::State& state) {
  Scene s(320, 200);
  world::Object* cameras[10];
  for (int i = 0; i < 10; ++i) cameras[i] = &s.object(60 + i * 40, 40 + (i % 5) * 60, 0, i * 205, 0);
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      s.set_view(*cameras[i], (i % 5) * 64, (i / 5) * 100, 64, 100);
      draw_world_view(s.p, i);
    }
    benchmark::DoNotOptimize(s.p.screen.composition.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_frame_of_ten_views);

}  // namespace
}  // namespace ornqx

BENCHMARK_MAIN();
