// One full-screen 320 x 200 mode 7 floor (every row below the horizon,
// the view crossing the edge of a 256 x 256 floor so that the outside
// graphic shows too), beside a plain per-pixel affine texture-mapping loop
// over the same screen with the same per-pixel steps.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/store.h"
#include "render/mode7.h"
#include "render/screen.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

struct Scene {
  std::unique_ptr<Player> owner = std::make_unique<Player>();
  Player& p = *owner;
  Scene() {
    p.vm.allocate(0x10000);
    p.vm.process_area_end = 0x10000;
    alloc_screen_buffers(p);
    init_regions(p);
    init_graphic_store(p);
    init_sin_cos(p);
    uint8_t* floor = nullptr;
    uint8_t* tile = nullptr;
    const int32_t g1 = new_runtime_graphic(p, 256, 256, 0, &floor);
    const int32_t g2 = new_runtime_graphic(p, 32, 32, 0, &tile);
    for (int i = 0; i < 256 * 256; ++i) grec::pixels(floor)[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    for (int i = 0; i < 32 * 32; ++i) grec::pixels(tile)[i] = static_cast<uint8_t>(i);
    int32_t* m = p.vm.mem + global::m7;
    m[m7_field::height] = 32, m[m7_field::focus] = 256, m[m7_field::horizon] = 0;
    Mode7Window& w = p.mode7.im7[0];
    w.on = true, w.x = 0, w.y = 0, w.width = 320, w.height = 200;
    w.file = 0, w.floor_code = g1, w.outside_code = g2;
  }
};

void BM_mode7_floor(benchmark::State& state) {
  Scene s;
  // Eye at (128, 200) of the floor looking 30 degrees off its x axis.
  const int64_t ex = int64_t{128} << 16, ey = -(int64_t{200} << 16);
  const int32_t a = 30000 * 4096 / 360000;
  for (auto _ : state) {
    pinta_modo7(s.p, 0, ex, 32 * 16384, ey, a);
    benchmark::DoNotOptimize(s.p.screen.copia.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_mode7_floor);

// The baseline: each row a start point and a step in 16.16, each pixel a
// texture fetch with the coordinates wrapped into the 256 x 256 texture.
void BM_plain_texture_map(benchmark::State& state) {
  Scene s;
  const uint8_t* tex = grec::pixels(s.p.graphics.g[0].grf[1000]);
  uint8_t* dst = s.p.screen.copia.data();
  for (auto _ : state) {
    for (int r = 0; r < 200; ++r) {
      const int64_t d = 32 * 16384 / (r + 1);
      const int64_t du = (d * 14529495) >> 24, dv = (d * 8388608) >> 24;
      int64_t u = (int64_t{128} << 16) - 160 * du, v = (int64_t{200} << 16) - 160 * dv;
      uint8_t* row = dst + r * 320;
      for (int x = 0; x < 320; ++x, u += du, v += dv) row[x] = tex[((v >> 16) & 255) * 256 + ((u >> 16) & 255)];
    }
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_plain_texture_map);

}  // namespace
}  // namespace ornqx

BENCHMARK_MAIN();
