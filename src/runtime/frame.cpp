// The frame cycle: `mainloop` runs one frame: frame start (input, removal of
// killed processes, clocks, pacing), the process phase, and frame end
// (composition, palette, dump).
#include "runtime/frame.h"

#include <cmath>

#include "input/input.h"
#include "mode8/mode8.h"
#include "render/paint.h"
#include "render/palette.h"
#include "render/screen.h"
#include "runtime/errors.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {

int32_t read_clock(Player& p) {
  Timing& t = p.timing;
  int32_t now = static_cast<int32_t>(p.platform->ticks() / 10);
  t.clock += now - t.last_tick_count;
  t.last_tick_count = now;
  return t.clock;
}

void init_clock(Player& p) {
  Timing& t = p.timing;
  t.clock = 0;
  t.last_tick_count = static_cast<int32_t>(p.platform->ticks() / 10);
  t.previous_frame_clock = 0;
  t.frame_period = 100.0 / 24;
  t.next_frame_due = 100.0 / 24;
  t.max_skipped_frames = 0;
  t.skipped_frames = 0;
  t.skip_painting = false;
  t.fps_average = 24.0f;
  p.errors.ignored_count = 0;
}

namespace {

// How long a paused game sleeps between looks at its input.
constexpr uint32_t kPausedWaitMs = 10;

// The timers and `fps` follow the clock. Each read_clock may see a later
// clock; the steps read it as they always have.
void advance_timers(Player& p) {
  Vm& vm = p.vm;
  Timing& t = p.timing;
  // The timers are the program's to set: they wrap rather than overflow.
  for (int i = 0; i < 10; i++) {
    int32_t& timer = vm.mem[global::timer + i];
    timer = static_cast<int32_t>(static_cast<uint32_t>(timer) + static_cast<uint32_t>(read_clock(p) - t.previous_frame_clock));
  }
  if (read_clock(p) > t.previous_frame_clock) {
    t.fps_average = (t.fps_average * 9.0f + 100.0f / static_cast<float>(read_clock(p) - t.previous_frame_clock)) / 10.0f;
    vm.mem[global::fps] = static_cast<int32_t>(t.fps_average);
  }
  t.previous_frame_clock = read_clock(p);
}

// Pacing: a frame that is late skips its painting (at most
// max_skipped_frames in a row, then the schedule starts again from now);
// one that is early waits for its time.
void pace_frame(Player& p) {
  Timing& t = p.timing;
  int32_t now = read_clock(p);
  if (hot_key_held(p, HotKey::fast_forward)) {
    // Unpaced: the next frame is due at once, and the schedule goes on from
    // now when the key is let go.
    t.next_frame_due = now + t.frame_period;
    t.skipped_frames = 0;
    t.skip_painting = false;
    return;
  }
  if (now > t.next_frame_due + t.frame_period / 3) {
    if (t.skipped_frames < t.max_skipped_frames) {
      t.skipped_frames++;
      t.skip_painting = true;
      t.next_frame_due += t.frame_period;
    } else {
      t.next_frame_due = now + t.frame_period;
      t.skipped_frames = 0;
      t.skip_painting = false;
    }
    return;
  }
  int32_t due = static_cast<int32_t>(std::floor(t.next_frame_due));
  for (int32_t c = read_clock(p); c < due; c = read_clock(p)) {
    int32_t ms = due - c - 1;  // as the original pacing does: 0 when one unit is left
    p.platform->sleep(static_cast<uint32_t>(ms));
  }
  t.skipped_frames = 0;
  t.skip_painting = false;
  t.next_frame_due += t.frame_period;
}

using Bit = BlockCopies::Bit;

constexpr int64_t kClearAhead = 16;  // blocks

// Every block of the walk starts the frame unexecuted. Only the marks that
// are not 0 already are written.
void clear_executed_marks(Player& p) {
  Vm& vm = p.vm;
  ensure_block_copies(p);
  uint8_t* const bits = p.sched.copies.bits.data();
  int32_t* const marks = vm.mem + vm.first_block + slot::executed;
  const int32_t step = vm.block_words;
  const int64_t n = walked_entries(p);
  visit_entries(
      bits, n, [](uint64_t w) { return (w & lanes(Bit::executed_zero)) == lanes(Bit::executed_zero); },
      [&](int64_t i) {
        if (bits[i] & Bit::executed_zero) return;
        // The blocks lie far apart: the line of one further on is asked for now.
        if (i + kClearAhead < n) __builtin_prefetch(marks + (i + kClearAhead) * step, 1);
        marks[i * step] = 0;
        bits[i] = static_cast<uint8_t>((bits[i] & ~Bit::executed_one) | Bit::executed_zero);
      });
}

// A paused game runs no frame: its clock, timers and frame count stand
// still, the window stays answered (hot keys included, on the last
// picture) and the processes do not run, so the stuck-loop watchdog has
// nothing to look at.
void wait_while_paused(Player& p) {
  poll_input(p);
  screen_hot_keys(p, p.screen.composition.data());
  state_hot_keys(p);
  p.platform->sleep(kPausedWaitMs);
  p.timing.last_tick_count = static_cast<int32_t>(p.platform->ticks() / 10);
}

}  // namespace

void frame_start(Player& p) {
  Vm& vm = p.vm;
  vm.mem[global::ascii] = 0;
  vm.mem[global::scan_code] = 0;
  poll_input(p);
  remove_killed(p);
  advance_timers(p);
  pace_frame(p);
  clear_executed_marks(p);
  read_mouse(p);
}

void frame_end(Player& p) {
  set_mouse(p);  // moves the system pointer if the program moved it
  if (p.timing.skip_painting) return;

  restore_step(p);
  mode8_frame_sync(p);
  paint_passes(p);
  if (p.start.demo) paint_demo_notice(p);
  palette_frame_step(p);
  dump_step(p);
}

bool frame_due(Player& p) {
  // mainloop itself times the splash, and waits while paused.
  if (p.timing.splash_duration > 0 || game_paused(p)) return true;
  return read_clock(p) >= static_cast<int32_t>(std::floor(p.timing.next_frame_due));
}

void mainloop(Player& p) {
  Timing& t = p.timing;
  if (t.splash_duration > 0) {
    if (static_cast<int32_t>(p.platform->ticks()) - t.splash_start_ticks < t.splash_duration) {
      poll_input(p);
      // Nothing runs while the splash is shown; wait a little instead of spinning.
      p.platform->sleep(10);
      return;
    }
    t.splash_duration = 0;
  }
  if (game_paused(p)) {
    wait_while_paused(p);
    return;
  }
  p.errors.world_error = 0;
  frame_start(p);
  t.old_dump_type = p.vm.mem[global::dump_type];
  t.old_restore_type = p.vm.mem[global::restore_type];
  if (p.debug) p.debug->frame_starting(p);
  run_processes(p);
  frame_end(p);
  t.frames++;
  t.frames_run++;
  if (p.settings.max_frames > 0 && static_cast<int64_t>(t.frames) >= p.settings.max_frames) p.start.alt_x = true;
  if (p.errors.world_error != 0) {
    p.errors.running_builtin = kDrawingWorld;
    raise_error(p, p.errors.world_error);
  }
  state_frame_boundary(p);  // saves and loads asked for happen between frames
}

}  // namespace ornqx
