// Frame pacing: a frame late by more than a third of a period skips its
// painting while the allowance lasts, then the next-frame time resynchronises.
#include <gtest/gtest.h>

#include "boot_fixture.h"
#include "runtime/frame.h"

namespace ornqx {
namespace {

struct PacingCase {
  int32_t allowance;
  std::vector<bool> skipped;  // frame by frame, with the clock always late
};

TEST(Pacing, LateFramesSkipWhileTheAllowanceLasts) {
  const PacingCase cases[] = {
      {0, {false, false, false}},
      {2, {true, true, false, true, true, false}},
  };
  for (const PacingCase& c : cases) {
    Player p;
    testing::boot(p);
    p.timing.max_skipped_frames = c.allowance;
    for (size_t f = 0; f < c.skipped.size(); f++) {
      // Ten periods late at every frame start.
      p.timing.next_frame_due = read_clock(p) - 10 * p.timing.frame_period;
      double before = p.timing.next_frame_due;
      frame_start(p);
      EXPECT_EQ(p.timing.skip_painting, c.skipped[f]) << "allowance " << c.allowance << " frame " << f;
      if (c.skipped[f])
        EXPECT_DOUBLE_EQ(p.timing.next_frame_due, before + p.timing.frame_period);
      else
        EXPECT_DOUBLE_EQ(p.timing.next_frame_due, read_clock(p) + p.timing.frame_period);  // given up: now + one period
    }
  }
}

TEST(Pacing, OnTimeFramesWaitForTheirTurn) {
  Player p;
  testing::boot(p);
  int32_t start = read_clock(p);
  for (int f = 0; f < 24; f++) frame_start(p);
  // Frame k waits until the clock reaches k periods: the 24th, one second.
  EXPECT_EQ(read_clock(p) - start, 100);
  EXPECT_FALSE(p.timing.skip_painting);
}

}  // namespace
}  // namespace ornqx
