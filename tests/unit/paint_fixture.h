// A small player for painting tests: a memory image with a few process
// blocks, a 320 x 200 screen whose regions are the whole screen, and the
// graphic store with graphics made on demand.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "runtime/builtin.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "render/paint.h"

namespace ornqx::test {

struct PaintFixture : ::testing::Test {
  Player p;
  static constexpr int32_t kFirstBlock = 2001, kBlockWords = 64, kBlocks = 8;

  void SetUp() override {
    ASSERT_TRUE(p.vm.allocate(40000));
    p.vm.block_words = kBlockWords;
    p.vm.first_block = kFirstBlock;
    p.vm.last_block = kFirstBlock + (kBlocks - 1) * kBlockWords;
    alloc_screen_buffers(p);
    for (Region& r : p.screen.region) r = {0, p.screen.width, 0, p.screen.height};
    alloc_colour_tables(p);
    init_graphic_store(p);
    // Mouse pointer, texts and drawings far behind everything, not shown.
    mem(global::mouse + global::mouse_field::z) = -1000000;
    mem(global::text_depth) = -1000000;
    mem(global::drawing_depth) = -1000000;
  }

  // The screen layer of one frame, after the frame's clearing of the marks.
  // The tests write the blocks directly, so the player's copies of their
  // slots are made anew first.
  void paint() {
    for (int i = 0; i < kBlocks; ++i) slot_of(i, slot::executed) = 0, slot_of(i, slot::box_x1) = -1;
    init_block_copies(p);
    paint_passes(p);
  }

  int32_t& mem(int64_t a) { return p.vm.mem[a]; }
  int32_t block(int i) const { return kFirstBlock + i * kBlockWords; }
  int32_t& slot_of(int i, int s) { return p.vm.mem[block(i) + s]; }

  // A screen process showing graphic `graph` of file 0 at (x, y), depth z.
  void process(int i, int32_t graph, int32_t x, int32_t y, int32_t z) {
    slot_of(i, slot::status) = status::alive;
    slot_of(i, slot::graph) = graph;
    slot_of(i, slot::x) = x;
    slot_of(i, slot::y) = y;
    slot_of(i, slot::z) = z;
    slot_of(i, slot::size) = 100;
    slot_of(i, slot::region) = 0;
    slot_of(i, slot::box_x1) = -1;
  }

  // A run-time graphic of w x h filled with `colour`, centre (cx, cy).
  int32_t graphic(int32_t w, int32_t h, uint8_t colour, int32_t cx = -1, int32_t cy = -1) {
    uint8_t* rec = nullptr;
    const int32_t code = new_runtime_graphic(p, w, h, cx >= 0 ? 1 : 0, &rec);
    EXPECT_NE(code, 0);
    if (cx >= 0) grec::set16(rec, 64, static_cast<uint16_t>(cx)), grec::set16(rec, 66, static_cast<uint16_t>(cy));
    uint8_t* px = grec::pixels(rec);
    for (int32_t i = 0; i < w * h; ++i) px[i] = colour;
    return code;
  }
  uint8_t* pixels_of(int32_t file, int32_t code) { return grec::pixels(p.graphics.g[file].records[code]); }

  uint8_t screen(int32_t x, int32_t y) const { return p.screen.composition[size_t(y) * p.screen.width + x]; }
  uint8_t background(int32_t x, int32_t y) const { return p.screen.background[size_t(y) * p.screen.width + x]; }

  // Calls a built-in with its arguments on the stack; returns its result.
  int32_t call(void (*routine)(Player&), std::initializer_list<int32_t> args) {
    p.vm.sp = 10;
    for (int32_t a : args) p.vm.stack[++p.vm.sp] = a;
    if (args.size() == 0) {
      routine(p);
      return p.vm.stack[p.vm.sp];
    }
    const int32_t first = 11;
    routine(p);
    return p.vm.stack[first];
  }

  // Runs a built-in that must stop the player with run-time error n.
  void expect_error(int n, void (*routine)(Player&), std::initializer_list<int32_t> args) {
    ::testing::internal::CaptureStderr();
    bool exited = false;
    try {
      call(routine, args);
    } catch (const PlayerExit&) {
      exited = true;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(exited) << "no error, wanted " << n;
    EXPECT_NE(err.find("error " + std::to_string(n) + ":"), std::string::npos) << err;
  }
};

}  // namespace ornqx::test
