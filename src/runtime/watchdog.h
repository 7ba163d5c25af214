// The stuck-loop watchdog: a game whose processes loop for ever without
// reaching the end of a frame still answers the window's close request, and
// a run without a window still ends.
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;

// Jumps that close loops between two looks at the clock. Every loop takes one
// each time round, so a stuck frame is looked at every few hundred thousand
// instructions (well under a millisecond); a loop pays one decrement and
// an untaken branch a turn.
inline constexpr uint32_t kWatchdogJumps = 1u << 16;
// After this long in one frame's processes the window is asked, between
// instructions, whether the user wants to stop.
inline constexpr int64_t kWatchdogAskAfterMs = 1000;
// How often the window is asked while the processes are stuck.
inline constexpr int64_t kWatchdogAskEveryMs = 50;

struct Watchdog {
  uint64_t frame = ~uint64_t{0};  // the frame whose processes were running at the last look
  int64_t frame_seen_ms = 0;      // when that frame was first seen running
  int64_t asked_ms = 0;           // when the window was last asked
};

// Called by the interpreter every kWatchdogJumps loop jumps, with vm.ip,
// vm.sp and vm.id up to date. Ends the run (status 26, one line naming the
// process and ip) when the processes of one frame have run past the limit
// of ORNQX_WATCHDOG, or past a second when the window is asked to close.
void watchdog_look(Player& p);

}  // namespace ornqx
