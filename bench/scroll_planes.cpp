// A 640 x 480 two-plane scroll window over 2000 x 2000 graphics that wrap
// both ways, the foreground with transparent stretches, both planes moving
// every frame (the foreground 3 pixels right and 1 down, the background
// 1 left and 2 up) and crossing the graphics' edges; beside its baseline:
// composing the same window from the same two graphics every frame, each
// row in the stretches between wrap points, reading both pixels and
// selecting (which the compiler vectorises).
#include <algorithm>
#include <vector>

#include "graphics/store.h"
#include "ratios.h"
#include "render/paint.h"
#include "render/scroll.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

constexpr int32_t kSide = 2000, W = 640, H = 480;
constexpr int32_t kWrapBoth = scroll_flag::wrap_x1 | scroll_flag::wrap_y1 | scroll_flag::wrap_x2 | scroll_flag::wrap_y2;

int32_t wrap(int64_t v) { return static_cast<int32_t>(((v % kSide) + kSide) % kSide); }

struct Scene {
  Player p;
  uint8_t *fg = nullptr, *bg = nullptr;
  int64_t frame = 0;
  Scene() {
    p.screen.width = W, p.screen.height = H;
    p.vm.allocate(0x10000);
    p.vm.process_area_end = 0x10000;
    alloc_screen_buffers(p);
    for (Region& r : p.screen.region) r = {0, W, 0, H};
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
    for (int32_t a : {0, 0, f, b, 0, kWrapBoth}) p.vm.stack[++p.vm.sp] = a;
    builtin::start_scroll(p);
  }
  // The planes' positions in this frame: starting near the graphics' far
  // corner, so that the window soon shows the seams.
  int64_t fx() const { return kSide - 700 + 3 * frame; }
  int64_t fy() const { return kSide - 500 + frame; }
  int64_t bx() const { return 300 - frame; }
  int64_t by() const { return 400 - 2 * frame; }
};

// Moves the window to the next frame's positions and paints it.
void paint_next_frame(Scene& s) {
  int32_t* rec = s.p.vm.mem + global::scroll;
  ++s.frame;
  rec[scroll_field::x1] = static_cast<int32_t>(s.fx()), rec[scroll_field::y1] = static_cast<int32_t>(s.fy());
  rec[scroll_field::x2] = static_cast<int32_t>(s.bx()), rec[scroll_field::y2] = static_cast<int32_t>(s.by());
  paint_scroll_window(s.p, 0);
}

// The baseline's frame: the same window composed straight from the graphics.
void compose_next_frame(Scene& s, uint8_t* out) {
  ++s.frame;
  const int32_t fx = wrap(s.fx()), fy = wrap(s.fy()), bx = wrap(s.bx()), by = wrap(s.by());
  for (int32_t r = 0; r < H; ++r) {
    const uint8_t* frow = s.fg + static_cast<size_t>((fy + r) % kSide) * kSide;
    const uint8_t* brow = s.bg + static_cast<size_t>((by + r) % kSide) * kSide;
    uint8_t* d = out + static_cast<size_t>(r) * W;
    int32_t u = fx, v = bx;
    for (int32_t c = 0; c < W;) {
      // The longest stretch in which neither graphic wraps.
      const int32_t n = std::min({W - c, kSide - u, kSide - v});
      const uint8_t* f = frow + u;
      const uint8_t* b = brow + v;
      uint8_t* dc = d + c;
      for (int32_t k = 0; k < n; ++k) {
        const uint8_t fv = f[k], bv = b[k];
        dc[k] = fv ? fv : bv;
      }
      c += n, u += n, v += n;
      if (u == kSide) u = 0;
      if (v == kSide) v = 0;
    }
  }
}

// Both show the same pixels, over enough frames to cross the seams.
bool same_pixels() {
  Scene a, b;
  std::vector<uint8_t> out(W * H);
  for (int f = 0; f < 400; ++f) {
    paint_next_frame(a);
    compose_next_frame(b, out.data());
    if (out != a.p.screen.composition) return false;
  }
  return true;
}

void BM_ScrollWindowMoving(benchmark::State& state) {
  if (!same_pixels()) state.SkipWithError("the window and the baseline show different pixels");
  Scene s;
  for (auto _ : state) {
    paint_next_frame(s);
    benchmark::DoNotOptimize(s.p.screen.composition.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_ScrollWindowMoving);

void BM_BaselineComposeFromGraphics(benchmark::State& state) {
  Scene s;
  uint8_t* out = s.p.screen.composition.data();
  for (auto _ : state) {
    compose_next_frame(s, out);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_BaselineComposeFromGraphics);

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_ScrollWindowMoving", "BM_BaselineComposeFromGraphics", 1.0})
