// One full-screen 640 x 480 mode 7 floor (every row below the horizon, the
// camera moving and turning every frame and the view crossing the edge of a
// 256 x 256 floor so that the outside graphic shows too), beside a plain
// texture-mapping loop with the same per-row arithmetic (one division a
// row, a start point and steps in 16.16) and the same pixels: the floor
// where the point lies on it, else the repeating outside graphic.
#include <cstring>
#include <vector>

#include <memory>

#include "graphics/store.h"
#include "mode7/mode7.h"
#include "render/screen.h"
#include "runtime/builtin.h"
#include "runtime/player.h"
#include "ratios.h"

namespace ornqx {
namespace {

constexpr int32_t kW = 640, kH = 480, kFocus = 256, kHeight = 32;

struct Scene {
  std::unique_ptr<Player> owner = std::make_unique<Player>();
  Player& p = *owner;
  Scene() {
    p.screen.width = kW, p.screen.height = kH;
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
    m[m7_field::height] = kHeight, m[m7_field::focus] = kFocus, m[m7_field::horizon] = 0;
    Mode7Window& w = p.mode7.windows[0];
    w.on = true, w.x = 0, w.y = 0, w.width = kW, w.height = kH;
    w.file = 0, w.floor_code = g1, w.outside_code = g2;
  }
};

// The camera in frame k: the eye walking across the floor's edge while it
// turns a little every frame.
struct Camera {
  int64_t ex, ey;
  int32_t a;
};
Camera camera(int64_t k) {
  return {(int64_t{128} << 16) + (k % 256) * 32768, -(int64_t{200} << 16) + (k % 256) * 16384,
          static_cast<int32_t>((341 + 3 * k) % 4096)};
}

void plain_floor(const Player& p, const Camera& cam, uint8_t* dst) {
  const uint8_t* floor = grec::pixels(p.graphics.g[0].records[1000]);
  const uint8_t* outside = grec::pixels(p.graphics.g[0].records[1001]);
  const int64_t h = int64_t{kHeight} * 16384, f = int64_t{kW} * kFocus / 320 * 65536, l = -(int64_t{kW / 2} << 16);
  const int64_t sn = p.mode7.sine[cam.a], cs = p.mode7.cosine[cam.a];
  for (int32_t r = 0; r < kH; ++r) {
    const int64_t d = h / (r + 1);
    const int64_t du = (sn * d) >> 24, dv = (cs * d) >> 24;
    int64_t u = ((du * l) >> 16) + ((f * dv) >> 16) + cam.ex;
    int64_t v = ((l * dv) >> 16) - ((du * f) >> 16) - cam.ey;
    uint8_t* row = dst + r * kW;
    for (int32_t x = 0; x < kW; ++x, u += du, v += dv) {
      const int64_t mx = u >> 16, my = v >> 16;
      row[x] = (mx >= 0 && mx < 256 && my >= 0 && my < 256) ? floor[my * 256 + mx] : outside[(my & 31) * 32 + (mx & 31)];
    }
  }
}

bool same_pixels() {
  Scene s;
  std::vector<uint8_t> plain(kW * kH);
  for (int k = 0; k < 300; k += 7) {
    const Camera cam = camera(k);
    paint_mode7_floor(s.p, 0, cam.ex, kHeight * 16384, cam.ey, cam.a);
    plain_floor(s.p, cam, plain.data());
    if (std::memcmp(plain.data(), s.p.screen.composition.data(), plain.size()) != 0) return false;
  }
  return true;
}

void BM_mode7_floor(benchmark::State& state) {
  if (!same_pixels()) state.SkipWithError("the floor and the plain loop differ");
  Scene s;
  int64_t k = 0;
  for (auto _ : state) {
    const Camera cam = camera(++k);
    paint_mode7_floor(s.p, 0, cam.ex, kHeight * 16384, cam.ey, cam.a);
    benchmark::DoNotOptimize(s.p.screen.composition.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_mode7_floor);

void BM_plain_texture_map(benchmark::State& state) {
  Scene s;
  uint8_t* dst = s.p.screen.composition.data();
  int64_t k = 0;
  for (auto _ : state) {
    plain_floor(s.p, camera(++k), dst);
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_plain_texture_map);

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_mode7_floor", "BM_plain_texture_map", 1.0})
