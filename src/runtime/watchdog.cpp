#include "runtime/watchdog.h"

#include <chrono>

#include "runtime/errors.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// Wall-clock milliseconds: the virtual clock of headless runs stands still
// while the processes run, and a stuck loop must be seen all the same.
int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void stuck(Player& p) { fatal(p, "the game is stuck in a loop"); }

}  // namespace

void watchdog_look(Player& p) {
  Watchdog& w = p.timing.watchdog;
  const int64_t now = wall_ms();
  if (w.frame != p.timing.frames) {
    w.frame = p.timing.frames;
    w.frame_seen_ms = w.asked_ms = now;
    return;
  }
  const int64_t running = now - w.frame_seen_ms;
  if (p.settings.watchdog_ms > 0 && running >= p.settings.watchdog_ms) stuck(p);
  if (running < kWatchdogAskAfterMs || now - w.asked_ms < kWatchdogAskEveryMs) return;
  w.asked_ms = now;
  if (p.platform && p.platform->stop_requested()) stuck(p);
}

}  // namespace ornqx
