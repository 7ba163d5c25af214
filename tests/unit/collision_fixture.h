// A small player for collision and geometry tests: the painting fixture's
// memory, screen and graphic store, with process blocks that are real
// processes (their own id in slot 0) and a running process.
#pragma once
#include "paint_fixture.h"
#include "runtime/scheduler.h"

namespace ornqx::test {

struct CollisionFixture : PaintFixture {
  void SetUp() override {
    PaintFixture::SetUp();
    p.vm.main_block = kFirstBlock - kBlockWords;
    p.vm.process_area_end = 39000;
    for (int i = 0; i < kBlocks; ++i) slot_of(i, slot::id) = block(i);
    run_as(0);
  }

  void run_as(int i) { p.vm.id = block(i); }

  // A live screen process of type `type` showing `graph` of file 0 at (x, y).
  void sprite(int i, int32_t type, int32_t graph, int32_t x, int32_t y) {
    process(i, graph, x, y, 0);
    slot_of(i, slot::process_type) = type;
  }

  // A w x h graphic of colour 1 with control points (x, y) pairs; no points
  // means its centre is (w / 2, h / 2).
  int32_t graphic_with_points(int32_t w, int32_t h, std::initializer_list<std::pair<int, int>> points) {
    uint8_t* rec = nullptr;
    const int32_t code = new_runtime_graphic(p, w, h, static_cast<int32_t>(points.size()), &rec);
    EXPECT_NE(code, 0);
    int i = 0;
    for (auto [x, y] : points) {
      grec::set16(rec, 64 + 4 * i, static_cast<uint16_t>(x));
      grec::set16(rec, 66 + 4 * i, static_cast<uint16_t>(y));
      ++i;
    }
    std::fill(grec::pixels(rec), grec::pixels(rec) + w * h, uint8_t{1});
    return code;
  }

  // The next frame: FRAME clears every process's scan cursor.
  void next_frame() {
    for (int i = 0; i < kBlocks; ++i) slot_of(i, slot::scan_id) = 0, slot_of(i, slot::type_scan) = 0;
  }

  // Runs a built-in whose run-time error n is on the ignore list.
  int32_t call_ignoring(int n, void (*routine)(Player&), std::initializer_list<int32_t> args) {
    p.errors.ignored[p.errors.ignored_count++] = n;
    const int32_t r = call(routine, args);
    --p.errors.ignored_count;
    return r;
  }
};

}  // namespace ornqx::test
