// Mode 7 windows: the tables, starting and stopping windows, their errors,
// and the removal of floor processes no window shows any longer.
#include <cmath>

#include "mode7_fixture.h"
#include "runtime/scheduler.h"

namespace ornqx::test {
namespace {

using Mode7Window = Mode7Fixture;

// The tables cover a circle in 4096 steps. The first quarter follows the sine formula and the rest
// is mirrored from it, so the quarter points are checked apart from the loop.
TEST_F(Mode7Window, SineAndCosineTablesHaveExactQuartersAndSymmetry) {
  const auto& s = p.mode7.sine;
  const auto& c = p.mode7.cosine;
  struct Exact {
    int i;
    int32_t sin, cos;
  };
  // The formula below would miss these values: at step 2048 it gives about -1241 rather than 0,
  // and at 1024 it truncates to 16777215.
  for (const Exact& x : {Exact{0, 0, kSinCosOne}, Exact{1024, kSinCosOne, 0}, Exact{2048, 0, -kSinCosOne},
                         Exact{3072, -kSinCosOne, 0}, Exact{4096, 0, kSinCosOne}}) {
    EXPECT_EQ(s[x.i], x.sin) << x.i;
    EXPECT_EQ(c[x.i], x.cos) << x.i;
  }
  for (int i = 1; i < 1024; ++i) {
    // 1131 / 360 stands in for pi, so one step is 1131 / 737280 radians. The cast truncates toward
    // zero, and the mirrored entries must be this same integer or its negative.
    const auto v = static_cast<int32_t>(std::sin(i * 1131.0 / 737280.0) * 16777216.0);
    ASSERT_EQ(s[i], v) << i;
    ASSERT_EQ(s[2048 - i], v);
    ASSERT_EQ(s[2048 + i], -v);
    ASSERT_EQ(s[4096 - i], -v);
    // Cosine is sine read a quarter turn, or 1024 steps, ahead: for i = 1, c[1023] equals s[1] and
    // c[1025] its negative.
    ASSERT_EQ(c[1024 - i], v);
    ASSERT_EQ(c[3072 + i], v);
    ASSERT_EQ(c[1024 + i], -v);
    ASSERT_EQ(c[3072 - i], -v);
  }
  // Half a quarter turn: sin 45 degrees.
  EXPECT_NEAR(s[512], 0.70710678 * kSinCosOne, 2000);
}

TEST_F(Mode7Window, StartErrors) {
  const int32_t g = graphic(8, 8, 1);
  struct Case {
    int error;
    int32_t n, file, g1, g2, region;
  };
  define_region(p, 5, 10, 10, 0, 20);  // empty
  // Graphic 1000 is refused with 110 in file 1, while 1500 in file 0 passes the range check and
  // ends in 132, because neither graphic exists.
  for (const Case& c : {Case{131, 10, 0, g, 0, 0}, Case{131, -1, 0, g, 0, 0}, Case{108, 0, 0, g, 0, 32},
                        Case{108, 0, 0, g, 0, -1}, Case{146, 0, 0, g, 0, 5}, Case{109, 0, 64, g, 0, 0},
                        Case{109, 0, -1, g, 0, 0}, Case{110, 0, 0, -1, 0, 0}, Case{110, 0, 0, g, 2000, 0},
                        Case{110, 0, 1, 1000, 0, 0}, Case{111, 0, 1, 1, 0, 0}, Case{132, 0, 0, 0, 0, 0},
                        Case{132, 0, 0, 1500, 1501, 0}}) {
    SCOPED_TRACE(c.error);
    expect_error(c.error, builtin::start_mode7, {c.n, c.file, c.g1, c.g2, c.region, 100});
    // A refused start must leave every window off. expect_error catches the player's exit, which
    // lets one player serve all the cases.
    for (const auto& w : p.mode7.windows) EXPECT_FALSE(w.on);
  }
  expect_error(131, builtin::stop_mode7, {10});
}

TEST_F(Mode7Window, StartChoosesFloorAndOutsideGraphics) {
  const int32_t floor = graphic(8, 8, 1), square = graphic(16, 4, 2), odd = graphic(100, 4, 3);
  struct Case {
    int32_t g1, g2, floor, outside;
  };
  // The first graphic becomes the floor if it exists; otherwise the second takes its place and
  // outside is 0. The 100 x 4 graphic is not accepted outside, yet it may serve as a floor, as the
  // last case shows.
  for (const Case& c : {Case{floor, square, floor, square}, Case{floor, odd, floor, 0}, Case{floor, 0, floor, 0},
                        Case{floor, 1999, floor, 0}, Case{0, square, square, 0}, Case{1999, odd, odd, 0}}) {
    // Each case restarts window 3 without stopping it, so a code left over from the case before
    // would show up here.
    ASSERT_EQ(call(builtin::start_mode7, {3, 0, c.g1, c.g2, 0, 77}), 0);
    const auto& w = p.mode7.windows[3];
    EXPECT_TRUE(w.on);
    EXPECT_EQ(w.floor_code, c.floor) << c.g1 << " " << c.g2;
    EXPECT_EQ(w.outside_code, c.outside) << c.g1 << " " << c.g2;
  }
  EXPECT_EQ(m7(3, m7_field::horizon), 77);
  define_region(p, 4, 10, 20, 30, 40);
  call(builtin::start_mode7, {3, 0, floor, 0, 4, 0});
  int32_t x, y, w, h;
  ASSERT_TRUE(m7_window_rect(p, 3, x, y, w, h));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 40);
  EXPECT_EQ(call(builtin::stop_mode7, {3}), 3);
  EXPECT_FALSE(m7_window_rect(p, 3, x, y, w, h));
  // A change of video mode stops every window.
  call(builtin::start_mode7, {9, 0, floor, 0, 0, 0});
  stop_all_mode7(p);
  EXPECT_FALSE(m7_window_rect(p, 9, x, y, w, h));
}

TEST_F(Mode7Window, StopRemovesFloorProcessesNoWindowShows) {
  const int32_t floor = graphic(8, 8, 1);
  call(builtin::start_mode7, {0, 0, floor, 0, 0, 100});
  call(builtin::start_mode7, {1, 0, floor, 0, 0, 100});
  p.vm.live_processes = 5;
  floor_process(1, 0, 0, 0), slot_of(1, slot::view_mask) = 1;  // window 0 only
  floor_process(2, 0, 0, 0), slot_of(2, slot::view_mask) = 2;  // window 1 only
  floor_process(3, 0, 0, 0), slot_of(3, slot::view_mask) = 0;  // every window
  process(4, 0, 0, 0, 0);                                       // a screen process
  floor_process(5, 0, 0, 0), slot_of(5, slot::view_mask) = 1;
  p.vm.id = block(5);  // the process calling stop_mode7
  // With in_phase set and vm.id naming block 5, that process counts as running, so its block is
  // only marked killed and not freed under it.
  p.sched.in_phase = true;
  call(builtin::stop_mode7, {0});
  EXPECT_EQ(slot_of(1, slot::status), status::free);
  EXPECT_EQ(slot_of(5, slot::status), status::killed);  // removed at the end of its turn
  for (int i : {2, 3, 4}) EXPECT_EQ(slot_of(i, slot::status), status::alive) << i;
  // Window 1 was the last one on, so process 3, whose mask of 0 means every window, is now shown
  // nowhere and goes together with process 2.
  call(builtin::stop_mode7, {1});
  for (int i : {2, 3}) EXPECT_EQ(slot_of(i, slot::status), status::free) << i;
  EXPECT_EQ(slot_of(4, slot::status), status::alive);
}

// Restarting an active window stops it first, and a change of video mode
// stops every window: both remove the floor processes only those windows
// showed, as stop_mode7 does.
TEST_F(Mode7Window, RestartAndModeChangeRemoveFloorProcessesNoWindowShows) {
  const int32_t floor = graphic(8, 8, 1);
  struct Case {
    const char* how;
    void (*stop)(Mode7Window&, int32_t floor);
    bool window1_process_stays;
  };
  const Case cases[] = {
      {"restart", [](Mode7Window& t, int32_t g) { t.call(builtin::start_mode7, {0, 0, g, 0, 0, 100}); }, true},
      {"mode change", [](Mode7Window& t, int32_t) { stop_all_mode7(t.p); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    call(builtin::start_mode7, {0, 0, floor, 0, 0, 100});
    call(builtin::start_mode7, {1, 0, floor, 0, 0, 100});
    p.vm.live_processes = 4;
    floor_process(1, 0, 0, 0), slot_of(1, slot::view_mask) = 1;  // window 0 only
    floor_process(2, 0, 0, 0), slot_of(2, slot::view_mask) = 2;  // window 1 only
    process(3, 0, 0, 0, 0);                                       // a screen process
    // A restart brings window 0 back, but its process is gone all the same, because the stop
    // happens before the new start.
    c.stop(*this, floor);
    EXPECT_EQ(slot_of(1, slot::status), status::free);
    EXPECT_EQ(slot_of(2, slot::status), c.window1_process_stays ? status::alive : status::free);
    EXPECT_EQ(slot_of(3, slot::status), status::alive);
    // Windows left on would turn the next case's first start into a restart.
    stop_all_mode7(p);
  }
}

}  // namespace
}  // namespace ornqx::test
