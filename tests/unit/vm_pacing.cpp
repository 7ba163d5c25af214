// Frame pacing: a frame late by more than a third of a period skips its
// painting while the allowance lasts, then the next-frame time resynchronises.
#include <gtest/gtest.h>

#include "fixture.h"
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
    p.timing.max_saltos = c.allowance;
    for (size_t f = 0; f < c.skipped.size(); f++) {
      // Ten periods late at every frame start.
      p.timing.freloj = get_reloj(p) - 10 * p.timing.ireloj;
      double before = p.timing.freloj;
      frame_start(p);
      EXPECT_EQ(p.timing.saltar_volcado, c.skipped[f]) << "allowance " << c.allowance << " frame " << f;
      if (c.skipped[f])
        EXPECT_DOUBLE_EQ(p.timing.freloj, before + p.timing.ireloj);
      else
        EXPECT_DOUBLE_EQ(p.timing.freloj, get_reloj(p) + p.timing.ireloj);  // given up: now + one period
    }
  }
}

TEST(Pacing, OnTimeFramesWaitForTheirTurn) {
  Player p;
  testing::boot(p);
  int32_t start = get_reloj(p);
  for (int f = 0; f < 24; f++) frame_start(p);
  // Frame k waits until the clock reaches k periods: the 24th, one second.
  EXPECT_EQ(get_reloj(p) - start, 100);
  EXPECT_FALSE(p.timing.saltar_volcado);
}

}  // namespace
}  // namespace ornqx
