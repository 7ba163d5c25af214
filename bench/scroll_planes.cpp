// A two-plane scroll window moving 3 pixels per frame over a 2000 x 2000
// foreground with transparent stretches, beside its baseline: composing the
// same window straight from the two graphics every frame, pixel by pixel.
#include <benchmark/benchmark.h>

#include "graphics/store.h"
#include "render/paint.h"
#include "render/scroll.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

constexpr int32_t kSide = 2000;

struct Scene {
  Player p;
  uint8_t *fg = nullptr, *bg = nullptr;
  int32_t x = 0;
  Scene() {
    p.vm.allocate(0x10000);
    p.vm.process_area_end = 0x10000;
    alloc_screen_buffers(p);
    for (Region& r : p.screen.region) r = {0, p.screen.vga_an, 0, p.screen.vga_al};
    init_graphic_store(p);
    uint8_t* rec = nullptr;
    const int32_t f = new_runtime_graphic(p, kSide, kSide, 0, &rec);
    fg = grec::pixels(rec);
    const int32_t b = new_runtime_graphic(p, kSide, kSide, 0, &rec);
    bg = grec::pixels(rec);
    for (int32_t i = 0; i < kSide * kSide; ++i) {
      fg[i] = (i % kSide) % 40 < 15 ? 0 : static_cast<uint8_t>(i % 199 + 1);
      bg[i] = static_cast<uint8_t>(i % 97 + 1);
    }
    p.vm.sp = 10;
    for (int32_t a : {0, 0, f, b, 0, 0}) p.vm.stack[++p.vm.sp] = a;
    builtin::start_scroll(p);
  }
};

void BM_ScrollWindowMoving(benchmark::State& state) {
  static Scene s;
  int32_t* rec = s.p.vm.mem + global::scroll;
  for (auto _ : state) {
    s.x = (s.x + 3) % (kSide - 320);
    rec[scroll_field::x1] = s.x, rec[scroll_field::y1] = s.x / 2;
    paint_scroll_window(s.p, 0);
    benchmark::DoNotOptimize(s.p.screen.copia.data());
  }
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_ScrollWindowMoving);

void BM_BaselineComposeFromGraphics(benchmark::State& state) {
  static Scene s;
  uint8_t* out = s.p.screen.copia.data();
  for (auto _ : state) {
    s.x = (s.x + 3) % (kSide - 320);
    const int32_t y0 = s.x / 2, x0 = s.x, bx = s.x / 2, by = s.x / 4;
    for (int32_t r = 0; r < 200; ++r) {
      const uint8_t* f = s.fg + static_cast<size_t>(y0 + r) * kSide + x0;
      const uint8_t* b = s.bg + static_cast<size_t>(by + r) * kSide + bx;
      uint8_t* d = out + r * 320;
      for (int32_t c = 0; c < 320; ++c) d[c] = f[c] ? f[c] : b[c];
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_BaselineComposeFromGraphics);

}  // namespace
}  // namespace ornqx

BENCHMARK_MAIN();
