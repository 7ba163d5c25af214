// The frame cycle: pacing, clocks and timers, the process phase and the
// steps that compose and show the frame.
#pragma once
#include <cstdint>

#include "runtime/watchdog.h"

namespace ornqx {

struct Player;

struct Timing {
  int32_t clock = 0;           // clock in hundredths of a second
  int32_t last_tick_count = 0;         // last millisecond count / 10 seen
  int32_t previous_frame_clock = 0;    // clock at the previous frame start
  double frame_period = 100.0 / 24;  // frame period in clock units
  double next_frame_due = 100.0 / 24;  // clock value at which the next frame is due
  int32_t max_skipped_frames = 0;      // frames in a row that may skip painting
  int32_t skipped_frames = 0;
  bool skip_painting = false; // this frame paints nothing
  float fps_average = 24.0f;
  int32_t splash_duration = 0, splash_start_ticks = 0;
  int32_t old_restore_type = 0, old_dump_type = 0;
  int32_t palette_apply_frames = 0;  // frames on which the palette must still be applied
  int32_t builtin_start_clock = 0;       // clock when the running built-in started
  uint64_t frames = 0;         // frames run (mainloop calls that ran a frame)
  uint64_t frames_run = 0;     // the same, in this run only: a state loaded leaves it be
  Watchdog watchdog;           // looks at frames whose processes do not end
};

int32_t read_clock(Player& p);
void init_clock(Player& p);
void mainloop(Player& p);
// Whether the next frame is due by the player's clock. A host that runs the
// frames itself (the browser's animation frames) calls mainloop only then,
// so that mainloop never has to wait.
bool frame_due(Player& p);
void frame_start(Player& p);
void frame_end(Player& p);

}  // namespace ornqx
