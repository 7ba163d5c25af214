// Scroll windows following a camera process, and the processes that live in
// a window's coordinates: their painting and their removal.
#include "paint_fixture.h"
#include "collision/collision.h"
#include "render/scroll.h"

namespace ornqx::test {
namespace {

struct ScrollCamera : PaintFixture {
  int32_t& rec(int n, int field) { return mem(global::scroll + n * global::scroll_entry_words + field); }

  // Block i as a live process in scroll coordinates at (x, y).
  void scroll_process(int i, int32_t graph, int32_t x, int32_t y, int32_t z = 0) {
    process(i, graph, x, y, z);
    slot_of(i, 0) = block(i);
    slot_of(i, slot::coord_type) = 1;
    // Removing a process shrinks the used area; a new one extends it again.
    p.vm.last_block = std::max(p.vm.last_block, block(i));
  }

  void start(int n, int32_t region = 0) {
    const int32_t g = graphic(2000, 2000, 1);
    call(builtin::start_scroll, {n, 0, g, 0, region, 0});
    rec(n, scroll_field::region1) = rec(n, scroll_field::region2) = -1;
  }
};

TEST_F(ScrollCamera, CentredWithoutRegionOne) {
  start(0);
  scroll_process(0, 0, 1000, 700);
  rec(0, scroll_field::camera) = block(0);
  EXPECT_EQ(call(builtin::move_scroll, {0}), 0);
  EXPECT_EQ(rec(0, scroll_field::x1), 1000 - 160);
  EXPECT_EQ(rec(0, scroll_field::y1), 700 - 100);
  // With a resolution the camera's position is divided first.
  slot_of(0, slot::resolution) = 10;
  slot_of(0, slot::x) = 5000;
  call(builtin::move_scroll, {0});
  EXPECT_EQ(rec(0, scroll_field::x1), 500 - 160);
  // A camera that names no live process leaves the window where it is.
  for (int32_t bad : {block(1), block(0) + 2, -5, 123456789}) {
    rec(0, scroll_field::camera) = bad;
    slot_of(0, slot::x) = 9000;
    call(builtin::move_scroll, {0});
    EXPECT_EQ(rec(0, scroll_field::x1), 500 - 160) << bad;
  }
}

TEST_F(ScrollCamera, RegionOneMovesOnlyByTheOvershoot) {
  start(0);
  p.screen.region[1] = {100, 220, 50, 150};
  rec(0, scroll_field::region1) = 1;
  rec(0, scroll_field::camera) = block(0);
  struct Case {
    int32_t cam_x, cam_y, want_x, want_y;
  };
  // The window starts at (0, 0); each case follows the one before.
  for (const Case& c : {Case{150, 100, 0, 0}, Case{230, 100, 11, 0}, Case{231, 170, 12, 21}, Case{100, 90, 0, 21},
                        Case{150, 60, 0, 10}}) {
    scroll_process(0, 0, c.cam_x, c.cam_y);
    call(builtin::move_scroll, {0});
    EXPECT_EQ(rec(0, scroll_field::x1), c.want_x) << c.cam_x;
    EXPECT_EQ(rec(0, scroll_field::y1), c.want_y) << c.cam_y;
  }
}

TEST_F(ScrollCamera, RegionTwoLimitsTheSpeedInsideIt) {
  start(0);
  rec(0, scroll_field::camera) = block(0);
  rec(0, scroll_field::speed) = 4;
  p.screen.region[2] = {40, 280, 30, 170};
  rec(0, scroll_field::region2) = 2;
  scroll_process(0, 0, 200, 130);  // wants (40, 30); inside region 2
  for (int frame = 1; frame <= 3; ++frame) {
    paint();
    EXPECT_EQ(rec(0, scroll_field::x1), 4 * frame);
    EXPECT_EQ(rec(0, scroll_field::y1), 4 * frame);
  }
  // Outside region 2 the window catches up with the edge at once.
  slot_of(0, slot::x) = 12 + 300;
  paint();
  EXPECT_EQ(rec(0, scroll_field::x1), 12 + 300 - 279);
}

TEST_F(ScrollCamera, BackgroundFollowsAtTheRatio) {
  const int32_t fg = graphic(2000, 400, 0), bg = graphic(2000, 400, 3);
  call(builtin::start_scroll, {0, 0, fg, bg, 0, 0});
  rec(0, scroll_field::region1) = rec(0, scroll_field::region2) = -1;
  rec(0, scroll_field::ratio) = 200;
  rec(0, scroll_field::camera) = block(0);
  scroll_process(0, 0, 160 + 100, 100);
  call(builtin::move_scroll, {0});
  EXPECT_EQ(rec(0, scroll_field::x1), 100);
  EXPECT_EQ(rec(0, scroll_field::x2), 50);
  // Without a camera both planes go where the program puts them.
  rec(0, scroll_field::camera) = 0;
  rec(0, scroll_field::x1) = 7, rec(0, scroll_field::x2) = 900;
  call(builtin::move_scroll, {0});
  EXPECT_EQ(rec(0, scroll_field::x1), 7);
  EXPECT_EQ(rec(0, scroll_field::x2), 900);
}

TEST_F(ScrollCamera, ProcessesShowInTheWindowsOfTheirViewMask) {
  // Three side by side windows, each showing plane x 0..99: plane point
  // (52, 52) is at screen x 52, 152 and 252.
  const int32_t plane = graphic(640, 400, 1);
  for (int n = 0; n < 3; ++n) {
    p.screen.region[n + 1] = {100 * n, 100 * n + 100, 0, 100};
    call(builtin::start_scroll, {n, 0, plane, 0, n + 1, 0});
  }
  struct Case {
    int32_t mask;
    bool in[3];
  };
  for (const Case& c : {Case{0, {true, true, true}}, Case{5, {true, false, true}}, Case{2, {false, true, false}},
                        Case{8, {false, false, false}}}) {
    scroll_process(0, graphic(4, 4, 9), 52, 52);
    slot_of(0, slot::view_mask) = c.mask;
    paint();
    for (int n = 0; n < 3; ++n) EXPECT_EQ(screen(100 * n + 52, 52), c.in[n] ? 9 : 1) << c.mask << " window " << n;
  }
  // Clipped to the window: nothing beyond its right edge.
  scroll_process(0, graphic(20, 4, 9), 100, 20);
  slot_of(0, slot::view_mask) = 1;
  paint();
  EXPECT_EQ(screen(99, 20), 9);
  EXPECT_EQ(screen(100, 20), 1);  // window 1's plane, not the process
}

TEST_F(ScrollCamera, DeeperProcessesFirstWithinAWindow) {
  const int32_t plane = graphic(640, 400, 1);
  call(builtin::start_scroll, {0, 0, plane, 0, 0, 0});
  struct Case {
    int32_t z0, z1;
    uint8_t on_top;
  };
  for (const Case& c : {Case{0, 0, 6}, Case{5, 0, 6}, Case{0, 5, 5}, Case{INT32_MIN, INT32_MAX, 5}}) {
    scroll_process(0, graphic(4, 4, 5), 30, 30, c.z0);
    scroll_process(1, graphic(4, 4, 6), 30, 30, c.z1);
    paint();
    EXPECT_EQ(screen(30, 30), c.on_top) << c.z0 << " " << c.z1;
    EXPECT_EQ(slot_of(0, slot::painted), 1);
  }
}

TEST_F(ScrollCamera, StoppingTheLastWindowRemovesItsProcesses) {
  const int32_t plane = graphic(640, 400, 1);
  call(builtin::start_scroll, {0, 0, plane, 0, 0, 0});
  call(builtin::start_scroll, {3, 0, plane, 0, 0, 0});
  p.vm.live_processes = 3;
  scroll_process(0, 0, 0, 0);
  slot_of(0, slot::view_mask) = 1 << 3;
  scroll_process(1, 0, 0, 0);  // every window
  process(2, 0, 0, 0, 0);      // a screen process
  slot_of(2, 0) = block(2);
  call(builtin::stop_scroll, {3});
  EXPECT_EQ(slot_of(0, slot::status), status::free);
  EXPECT_EQ(slot_of(1, slot::status), status::alive);
  call(builtin::stop_scroll, {0});
  EXPECT_EQ(slot_of(1, slot::status), status::free);
  EXPECT_EQ(slot_of(2, slot::status), status::alive);
  // A change of video mode stops every window at once.
  call(builtin::start_scroll, {5, 0, plane, 0, 0, 0});
  scroll_process(3, 0, 0, 0);
  p.vm.live_processes++;
  stop_all_scrolls(p);
  int32_t x, y, w, h;
  EXPECT_FALSE(scroll_window_rect(p, 5, x, y, w, h));
  EXPECT_EQ(slot_of(3, slot::status), status::free);
}

}  // namespace
}  // namespace ornqx::test

namespace ornqx::test {
namespace {

TEST_F(ScrollCamera, CollisionSeesThePlaneWhereItIsShown) {
  start(4);
  rec(4, scroll_field::x1) = 300;  // written, not yet applied
  ScrollWindowView v;
  ASSERT_TRUE(scroll_window_view(p, 4, v));
  EXPECT_EQ(v.plane_x, 0);
  call(builtin::move_scroll, {4});
  ASSERT_TRUE(scroll_window_view(p, 4, v));
  EXPECT_EQ(v.plane_x, 300);
}

}  // namespace
}  // namespace ornqx::test
