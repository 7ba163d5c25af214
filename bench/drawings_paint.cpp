// The drawings layer against plain reference loops: 1000 solid lines per
// frame beside a textbook Bresenham, and 100 filled ellipses beside a
// square-root span fill, all clipped to the 320 x 200 screen.
#include "ratios.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/drawings.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

constexpr int kLines = 1000, kEllipses = 100;

// Holds the coordinates once, so that the painter and the references draw the same shapes.
struct Scene {
  Player p;
  int32_t lx0[kLines], ly0[kLines], lx1[kLines], ly1[kLines];
  int32_t ex[kEllipses], ey[kEllipses], ew[kEllipses], eh[kEllipses];
  Scene() {
    p.vm.allocate(0x10000);
    p.vm.process_area_end = 0x10000;
    alloc_screen_buffers(p);
    init_regions(p);
    init_drawings(p);
    std::srand(7);
    for (int i = 0; i < kLines; i++) {
      // x runs from -20 to 339 and y from -20 to 219, so some lines start or end off the screen
      // and need clipping.
      lx0[i] = std::rand() % 360 - 20, ly0[i] = std::rand() % 240 - 20;
      lx1[i] = std::rand() % 360 - 20, ly1[i] = std::rand() % 240 - 20;
    }
    for (int i = 0; i < kEllipses; i++) {
      ew[i] = 4 + std::rand() % 60, eh[i] = 4 + std::rand() % 40;
      // An ellipse can stick out by up to 5 pixels at the left and top and 4 at the right and
      // bottom: the largest x is 324 - ew, which puts the last column at 323.
      ex[i] = std::rand() % (330 - ew[i]) - 5, ey[i] = std::rand() % (210 - eh[i]) - 5;
    }
  }
  void add_lines() {
    init_drawings(p);
    for (int i = 0; i < kLines; i++) draw(p, 1, 1 + i % 255, 15, 0, lx0[i], ly0[i], lx1[i], ly1[i]);
  }
  void add_ellipses() {
    init_drawings(p);
    for (int i = 0; i < kEllipses; i++)
      draw(p, 5, 1 + i % 255, 15, 0, ex[i], ey[i], ex[i] + ew[i] - 1, ey[i] + eh[i] - 1);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// The references.
inline void ref_plot(uint8_t* dst, int x, int y, uint8_t c) {
  // The unsigned cast folds both bounds into one test: -1 turns into a huge number and fails it.
  if (static_cast<unsigned>(x) < 320u && static_cast<unsigned>(y) < 200u) dst[y * 320 + x] = c;
}
// dy is kept negative, so err balances the two axes in one sum. From (0,0) to (3,1) err starts at
// 2 and the pixels are (0,0), (1,0), (2,1), (3,1); both ends are drawn.
void ref_line(uint8_t* dst, int x0, int y0, int x1, int y1, uint8_t c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    ref_plot(dst, x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken before either update, so both tests see the same error and a diagonal step can pass
    // both.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}
void ref_filled_ellipse(uint8_t* dst, int x, int y, int w, int h, uint8_t c) {
  const float rx = w * 0.5f, ry = h * 0.5f, cx = x + rx, cy = y + ry;
  for (int r = 0; r < h; r++) {
    const int yy = y + r;
    if (yy < 0 || yy >= 200) continue;
    const float t = (yy + 0.5f - cy) / ry;
    // Half the span at the height of the row's pixel centres. For a 4 x 4 ellipse at 0,0, row 0
    // has t = -0.75 and half = 1.32, filling columns 1 to 2; row 1 fills 0 to 3.
    const float half = rx * std::sqrt(std::max(0.0f, 1 - t * t));
    int a = static_cast<int>(cx - half + 0.5f), b = static_cast<int>(cx + half - 0.5f);
    a = std::max(a, 0), b = std::min(b, 319);
    // A span wholly off one side ends up with a > b after clamping; without the test its length
    // could wrap to a huge size.
    if (a <= b) std::memset(dst + yy * 320 + a, c, static_cast<size_t>(b - a + 1));
  }
}

void BM_Lines(benchmark::State& state) {
  Scene& s = scene();
  // Filled outside the timed loop, so only the painting is measured.
  s.add_lines();
  for (auto _ : state) {
    paint_drawings(s.p);
    benchmark::DoNotOptimize(s.p.screen.composition.data());
  }
}
BENCHMARK(BM_Lines);

void BM_LinesReference(benchmark::State& state) {
  Scene& s = scene();
  uint8_t* dst = s.p.screen.composition.data();
  for (auto _ : state) {
    // Colours follow the same formula as add_lines, and the pixels go straight into the
    // composition buffer.
    for (int i = 0; i < kLines; i++) ref_line(dst, s.lx0[i], s.ly0[i], s.lx1[i], s.ly1[i], static_cast<uint8_t>(1 + i % 255));
    benchmark::DoNotOptimize(dst);
  }
}
BENCHMARK(BM_LinesReference);

void BM_FilledEllipses(benchmark::State& state) {
  Scene& s = scene();
  s.add_ellipses();
  for (auto _ : state) {
    paint_drawings(s.p);
    benchmark::DoNotOptimize(s.p.screen.composition.data());
  }
}
BENCHMARK(BM_FilledEllipses);

void BM_FilledEllipsesReference(benchmark::State& state) {
  Scene& s = scene();
  uint8_t* dst = s.p.screen.composition.data();
  for (auto _ : state) {
    for (int i = 0; i < kEllipses; i++) ref_filled_ellipse(dst, s.ex[i], s.ey[i], s.ew[i], s.eh[i], static_cast<uint8_t>(1 + i % 255));
    benchmark::DoNotOptimize(dst);
  }
}
BENCHMARK(BM_FilledEllipsesReference);

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_Lines", "BM_LinesReference", 1.25}, {"BM_FilledEllipses", "BM_FilledEllipsesReference", 1.0})
