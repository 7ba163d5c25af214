// A painting player with one mode 7 window's record set as at start-up and
// a camera process standing on the floor.
#pragma once
#include "paint_fixture.h"
#include "mode7/mode7.h"

namespace ornqx::test {

struct Mode7Fixture : PaintFixture {
  static constexpr int kCamera = 0;

  void SetUp() override {
    PaintFixture::SetUp();
    init_sin_cos(p);
    for (int n = 0; n < kMode7Windows; ++n) {
      m7(n, m7_field::depth) = 256;
      m7(n, m7_field::height) = 32;
      m7(n, m7_field::distance) = 64;
      m7(n, m7_field::focus) = 256;
    }
    for (int i = 0; i < kBlocks; ++i) slot_of(i, slot::id) = block(i);
    p.vm.main_block = block(0);
  }

  int32_t& m7(int n, int field) { return mem(global::m7 + n * global::m7_entry_words + field); }

  // Process i standing on the floor of every window at (x, y).
  void floor_process(int i, int32_t graph, int32_t x, int32_t y, int32_t z = 0) {
    process(i, graph, x, y, z);
    slot_of(i, slot::coord_type) = 2;
  }

  // Window n over the whole screen, floor graph, horizon row 100, seen by
  // the camera process from (x, y) along `angle`, eye `distance` behind.
  void window(int n, int32_t graph1, int32_t graph2, int32_t x, int32_t y, int32_t angle,
              int32_t distance = 0) {
    ASSERT_EQ(call(builtin::start_mode7, {n, 0, graph1, graph2, 0, 100}), 0);
    ASSERT_TRUE(p.mode7.windows[n].on);
    floor_process(kCamera, 0, x, y);
    slot_of(kCamera, slot::angle) = angle;
    m7(n, m7_field::camera) = block(kCamera);
    m7(n, m7_field::distance) = distance;
  }

  void clear_screen(uint8_t c) { std::fill(p.screen.composition.begin(), p.screen.composition.end(), c); }
};

}  // namespace ornqx::test
