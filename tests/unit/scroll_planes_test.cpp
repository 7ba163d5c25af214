// Scroll windows: positions, clamping and wrapping, the caches across small
// and large moves, composition of two planes, and the start-up errors.
#include <random>

#include "paint_fixture.h"
#include "render/scroll.h"
#include "vector_kinds.h"

namespace ornqx::test {
namespace {

struct ScrollPlanes : PaintFixture {
  int32_t& rec(int n, int field) { return mem(global::scroll + n * global::scroll_entry_words + field); }

  // A w x h graphic whose pixel (x, y) is pattern(x, y); with `holes`,
  // transparent where hole(x, y): stretches both shorter and longer than
  // eight pixels.
  int32_t patterned(int32_t w, int32_t h, bool holes = false) {
    const int32_t code = graphic(w, h, 0);
    uint8_t* px = pixels_of(0, code);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) px[y * w + x] = (holes && hole(x, y)) ? 0 : pattern(x, y);
    return code;
  }
  static uint8_t pattern(int32_t x, int32_t y) { return static_cast<uint8_t>((x * 7 + y * 13) % 251 + 1); }

  static bool hole(int32_t x, int32_t y) { return (x + y) % 37 < 12 || x % 5 == 0; }
  static int64_t mod(int64_t v, int64_t m) { return ((v % m) + m) % m; }

  // Every pixel of window (wx, wy, ww, wh) shows the w x h pattern at plane
  // position (px, py), repeated.
  void expect_window(int32_t wx, int32_t wy, int32_t ww, int32_t wh, int32_t w, int32_t h, int64_t px,
                     int64_t py, const char* what) {
    int bad = 0;
    for (int32_t r = 0; r < wh; ++r)
      for (int32_t c = 0; c < ww; ++c)
        if (screen(wx + c, wy + r) != pattern(int32_t(mod(px + c, w)), int32_t(mod(py + r, h))) && bad++ < 3)
          ADD_FAILURE() << what << ": window pixel " << c << "," << r << " at position " << px << "," << py;
  }

  void move_to(int n, int32_t x, int32_t y) {
    rec(n, scroll_field::x1) = x, rec(n, scroll_field::y1) = y;
    paint();
  }
};

TEST_F(ScrollPlanes, PositionsAreClampedToTheGraphicWithoutWrap) {
  const int32_t g = patterned(640, 400);
  EXPECT_EQ(call(builtin::start_scroll, {0, 0, g, 0, 0, 0}), 0);
  struct Case {
    int32_t x, y, want_x, want_y;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{320, 200, 320, 200}, Case{500, -10, 320, 0}, Case{-5, 1000, 0, 200},
                        Case{100, 50, 100, 50}}) {
    move_to(0, c.x, c.y);
    EXPECT_EQ(rec(0, scroll_field::x1), c.want_x) << c.x;
    EXPECT_EQ(rec(0, scroll_field::y1), c.want_y) << c.y;
    expect_window(0, 0, 320, 200, 640, 400, c.want_x, c.want_y, "clamped");
  }
}

TEST_F(ScrollPlanes, SmallGraphicsAndWrapFlagsRepeat) {
  // 100 x 100 in a 320 x 200 window wraps whatever the flags.
  const int32_t small = patterned(100, 100);
  call(builtin::start_scroll, {0, 0, small, 0, 0, 0});
  EXPECT_EQ(p.scrolls.windows[0].flags & 3, 3);
  for (auto [x, y] : {std::pair{0, 0}, {-1, -1}, {250, -3000}, {INT32_MAX, INT32_MIN}}) {
    move_to(0, x, y);
    EXPECT_EQ(rec(0, scroll_field::x1), x);
    expect_window(0, 0, 320, 200, 100, 100, x, y, "small");
  }
  // Position -1 shows the last column at the left edge.
  move_to(0, -1, 0);
  EXPECT_EQ(screen(0, 0), pattern(99, 0));
}

TEST_F(ScrollPlanes, CacheStaysExactAcrossSmallAndLargeMoves) {
  // A window smaller than the screen, off its origin, over a wrapping plane
  // and a clamped one; moves both below and above half the window.
  p.screen.region[3] = {10, 10 + 120, 20, 20 + 80};
  const int32_t g = patterned(300, 170);
  for (int32_t flags : {0, 3}) {
    call(builtin::start_scroll, {1, 0, g, 0, 3, flags});
    std::mt19937 rng(flags + 7);
    std::uniform_int_distribution<int> step(-70, 70);
    int64_t x = 0, y = 0;
    for (int i = 0; i < 60; ++i) {
      x += step(rng), y += step(rng);
      if (!flags) x = std::clamp<int64_t>(x, 0, 180), y = std::clamp<int64_t>(y, 0, 90);
      move_to(1, int32_t(x), int32_t(y));
      expect_window(10, 20, 120, 80, 300, 170, x, y, flags ? "wrapping" : "clamped");
      if (HasFailure()) return;
    }
  }
  // 160 in a 320-wide window is done column by column, 161 refills: the same picture.
  const int32_t wide = patterned(900, 200);
  call(builtin::start_scroll, {0, 0, wide, 0, 0, 0});
  for (int32_t x : {160, 321, 0, 161, 322})
    move_to(0, x, 0), expect_window(0, 0, 320, 200, 900, 200, x, 0, "half-window moves");
}

TEST_F(ScrollPlanes, TwoPlanesShowTheBackgroundOnlyWhereTheForegroundIsZero) {
  const int32_t fg = patterned(400, 200, true);
  const int32_t bg = graphic(320, 200, 77);
  call(builtin::start_scroll, {0, 0, fg, bg, 0, 0});
  for_each_vector_kind([&] {
    for (int32_t x : {0, 3, 77}) {
      move_to(0, x, 0);
      int bad = 0;
      for (int32_t r = 0; r < 200; ++r)
        for (int32_t c = 0; c < 320; ++c) {
          const uint8_t want = hole(x + c, r) ? 77 : pattern(x + c, r);
          if (screen(c, r) != want && bad++ < 3) ADD_FAILURE() << c << "," << r << " at " << x;
        }
    }
  });
  // One plane: colour 0 is drawn as 0 over whatever was on the screen.
  call(builtin::start_scroll, {0, 0, fg, 0, 0, 0});
  std::fill(p.screen.composition.begin(), p.screen.composition.end(), 9);
  paint();
  EXPECT_EQ(screen(0, 9), 0);
  // Only graph 2 given: it is the foreground of a one-plane window.
  call(builtin::start_scroll, {0, 0, 0, bg, 0, 0});
  EXPECT_EQ(p.scrolls.windows[0].type, 1);
  paint();
  EXPECT_EQ(screen(0, 9), 77);
}

TEST_F(ScrollPlanes, NarrowAndWideWrappingPlanesMovingTogetherStayExact) {
  // A foreground narrower than a tenth of the window (many repeats in every
  // row) over a wide background, both moving by small steps each frame, in
  // a window off the screen's origin: every pixel, every frame.
  p.screen.region[3] = {10, 10 + 250, 20, 20 + 90};
  for_each_vector_kind([&] {
    constexpr int32_t fw = 7, fh = 5, bw = 410, bh = 130;
    const int32_t fg = patterned(fw, fh, true), bg = patterned(bw, bh);
    call(builtin::start_scroll, {2, 0, fg, bg, 3, 15});
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> step(-40, 40);
    int64_t fx = 0, fy = 0, bx = 0, by = 0;
    for (int i = 0; i < 80; ++i) {
      fx += step(rng), fy += step(rng), bx += step(rng) / 4, by += step(rng) / 4;
      rec(2, scroll_field::x1) = int32_t(fx), rec(2, scroll_field::y1) = int32_t(fy);
      rec(2, scroll_field::x2) = int32_t(bx), rec(2, scroll_field::y2) = int32_t(by);
      paint();
      int bad = 0;
      for (int32_t r = 0; r < 90; ++r)
        for (int32_t c = 0; c < 250; ++c) {
          const int32_t gx = int32_t(mod(fx + c, fw)), gy = int32_t(mod(fy + r, fh));
          const uint8_t f = hole(gx, gy) ? 0 : pattern(gx, gy);
          const uint8_t want = f ? f : pattern(int32_t(mod(bx + c, bw)), int32_t(mod(by + r, bh)));
          if (screen(10 + c, 20 + r) != want && bad++ < 3) ADD_FAILURE() << "frame " << i << " pixel " << c << "," << r;
        }
      if (HasFailure()) return;
    }
  });
}

TEST_F(ScrollPlanes, StartPlacesAtControlPointAndStopClearsPositions) {
  const int32_t g = patterned(640, 400);
  grec::set32(p.graphics.g[0].records[g], 60, 1);
  grec::set16(p.graphics.g[0].records[g], 64, 600);  // clamped to 320
  grec::set16(p.graphics.g[0].records[g], 66, 30);
  call(builtin::start_scroll, {2, 0, g, 0, 0, 0});
  EXPECT_EQ(rec(2, scroll_field::x1), 320);
  EXPECT_EQ(rec(2, scroll_field::y1), 30);
  int32_t x, y, w, h;
  EXPECT_TRUE(scroll_window_rect(p, 2, x, y, w, h));
  EXPECT_EQ(call(builtin::stop_scroll, {2}), 2);
  EXPECT_FALSE(scroll_window_rect(p, 2, x, y, w, h));
  EXPECT_EQ(rec(2, scroll_field::x1), 0);
  EXPECT_EQ(rec(2, scroll_field::y1), 0);
  EXPECT_EQ(call(builtin::refresh_scroll, {99}), 99);  // ignored
}

TEST_F(ScrollPlanes, ScrollZeroFillsTheScreenOnlyWhenItCoversIt) {
  const int32_t g = patterned(640, 400);
  call(builtin::start_scroll, {0, 0, g, 0, 0, 0});
  EXPECT_TRUE(scroll0_fills_screen(p));
  p.screen.region[1] = {0, 319, 0, 200};
  call(builtin::start_scroll, {0, 0, g, 0, 1, 0});
  EXPECT_FALSE(scroll0_fills_screen(p));
}

TEST_F(ScrollPlanes, RefreshShowsDrawingIntoThePlaneAndUnloadingIsSafe) {
  const int32_t g = patterned(640, 400);
  call(builtin::start_scroll, {0, 0, g, 0, 0, 0});
  paint();
  pixels_of(0, g)[0] = 250;
  paint();
  EXPECT_EQ(screen(0, 0), pattern(0, 0));  // still the cache
  call(builtin::refresh_scroll, {0});
  paint();
  EXPECT_EQ(screen(0, 0), 250);
  // The graphic goes away while the window is shown: newly exposed pixels
  // are transparent instead of read from freed memory.
  unload_runtime_graphic(p, g);
  move_to(0, 10, 0);
  move_to(0, 300, 150);
  EXPECT_EQ(screen(0, 0), 0);
}

TEST_F(ScrollPlanes, StartErrors) {
  const int32_t g = patterned(320, 200);
  p.screen.region[4] = {10, 10, 0, 100};
  p.screen.region[5] = {50, 40, 0, 100};
  struct Case {
    int32_t n, file, g1, g2, region, error;
  };
  for (const Case& c : {Case{10, 0, g, 0, 0, 107}, Case{-1, 0, g, 0, 0, 107}, Case{0, 0, g, 0, 32, 108},
                        Case{0, 0, g, 0, -1, 108}, Case{0, 0, g, 0, 4, 146}, Case{0, 0, g, 0, 5, 146},
                        Case{0, 64, g, 0, 0, 109}, Case{0, 0, -1, 0, 0, 110}, Case{0, 0, g, 2000, 0, 110},
                        Case{0, 5, 1, 0, 0, 111}, Case{0, 0, 0, 0, 0, 112}, Case{0, 0, 999, 5, 0, 112}}) {
    SCOPED_TRACE(c.error);
    expect_error(c.error, builtin::start_scroll, {c.n, c.file, c.g1, c.g2, c.region, 0});
  }
  expect_error(107, builtin::stop_scroll, {10});
  expect_error(107, builtin::move_scroll, {-1});
}

}  // namespace
}  // namespace ornqx::test

namespace ornqx::test {
namespace {

// Whatever the program passes or writes into the records, windows start,
// move, follow, paint and stop without reading or writing outside their
// buffers (run under the sanitizers), and errors ignored leave a window
// either off or whole.
TEST_F(ScrollPlanes, AnyArgumentsAndRecordsAreSafe) {
  p.errors.ignore_errors = true;
  const int32_t codes[] = {patterned(640, 400, true), patterned(3, 700), patterned(1, 1), graphic(320, 200, 0), 0,
                           1999, -1};
  p.screen.region[1] = {300, 320, 190, 200};
  p.screen.region[2] = {0, 1, 0, 200};
  p.screen.region[3] = {250, 400, -20, 50};  // past the screen, as after a change to a smaller mode
  process(0, graphic(8, 8, 3), 10, 10, 0);
  slot_of(0, 0) = block(0);
  slot_of(0, slot::coord_type) = 1;
  std::mt19937 rng(11);
  auto pick = [&](std::initializer_list<int32_t> v) { return *(v.begin() + rng() % v.size()); };
  auto any = [&] { return pick({0, 1, -1, 5, 160, 161, -161, 100000, INT32_MIN, INT32_MAX, int32_t(rng())}); };
  for (int i = 0; i < 3000; ++i) {
    const int32_t n = pick({0, 1, 9, 10, -1});
    switch (rng() % 6) {
      case 0:
        call(builtin::start_scroll, {n, pick({0, 0, 3, 64}), codes[rng() % 7], codes[rng() % 7],
                                     pick({0, 1, 2, 3, 32}), any()});
        break;
      case 1: call(builtin::stop_scroll, {n}); break;
      case 2: call(builtin::refresh_scroll, {n}); break;
      case 3: call(builtin::move_scroll, {n}); break;
      default: {
        const int w = int(rng() % kScrollWindows);
        const int f = int(rng() % global::scroll_entry_words);
        rec(w, f) = f == scroll_field::camera ? pick({0, block(0), block(0) + 1, INT32_MIN, any()})
                    : f == scroll_field::region1 || f == scroll_field::region2 ? pick({-1, 0, 1, 2, 3, 32})
                                                                                 : any();
        slot_of(0, slot::x) = any(), slot_of(0, slot::y) = any();
        slot_of(0, slot::resolution) = pick({0, 0, 1, -1, 10, INT32_MIN});
        slot_of(0, slot::status) = status::alive;
        paint();
      }
    }
    for (const ScrollWindow& w : p.scrolls.windows) {
      for (int k = 0; k < w.type; ++k) ASSERT_EQ(w.plane[k].cache.size(), size_t(w.width) * size_t(w.height));
    }
  }
}

}  // namespace
}  // namespace ornqx::test
