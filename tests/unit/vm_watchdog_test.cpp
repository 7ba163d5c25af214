// The stuck-loop watchdog counts the time one frame's processes run: a frame
// that has run past the limit ends the run, a new frame starts the count
// again however long the run has lasted, and a limit of 0 never ends it.
#include <gtest/gtest.h>

#include "runtime/exit.h"
#include "runtime/player.h"
#include "runtime/watchdog.h"

namespace ornqx {
namespace {

TEST(Watchdog, OneFramePastTheLimitEndsTheRun) {
  struct Case {
    int64_t limit_ms;
    int64_t running_ms;  // how long the frame has been seen running
    bool new_frame;      // a frame ended since the last look
    bool ends;
  };
  // The watchdog reads the real clock, which moves on between the two looks
  // (by more than a millisecond on a loaded machine): the case below the
  // limit keeps a wide margin.
  const Case cases[] = {
      {1000, 0, false, false},    {1000, 500, false, false}, {1000, 1000, false, true},
      {1000, 60000, true, false}, {0, 60000, false, false},
  };
  for (const Case& c : cases) {
    Player p;
    p.settings.watchdog_ms = c.limit_ms;
    watchdog_look(p);  // the frame is first seen running now
    p.timing.watchdog.frame_seen_ms -= c.running_ms;
    p.timing.watchdog.asked_ms = p.timing.watchdog.frame_seen_ms;
    if (c.new_frame) p.timing.frames++;
    bool ended = false;
    ::testing::internal::CaptureStderr();
    try {
      watchdog_look(p);
    } catch (const PlayerExit& done) {
      ended = done.status == 26;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended, c.ends) << c.limit_ms << " " << c.running_ms << " " << c.new_frame;
    if (c.ends) {
      EXPECT_NE(err.find("ornqx: error: the game is stuck in a loop (in process "), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace ornqx
