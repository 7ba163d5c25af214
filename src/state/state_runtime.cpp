// The runtime's part of a save state: the program's memory (the image,
// the process blocks, the runtime's areas and the memory blocks), the
// evaluation stack and the saved stack segments, the clocks and pacing, and
// the errors the program ignores.
#include <algorithm>

#include "runtime/decoded_code.h"
#include "runtime/player.h"
#include "state/state_parts.h"

namespace ornqx {

namespace {

// The words of mem worth saving: everything up to the memory-block area,
// and the block area as far as any block ever reached (beyond that it is
// still the zeros it started as).
int64_t saved_words(const Player& p) {
  return std::max<int64_t>(p.vm.block_area, p.files.block_high_water);
}

void write_vm(Player& p, StateWriter& w) {
  Vm& vm = p.vm;
  w.tag("VMEM");
  w.u32(vm.mem_words);
  w.i32(vm.process_area_end);
  const int64_t n = saved_words(p);
  w.u64(static_cast<uint64_t>(n));
  w.words(vm.mem, static_cast<size_t>(n));
  for (int32_t v : {vm.image_end, vm.locals_template, vm.block_words, vm.public_words, vm.private_cursor,
                    vm.main_block, vm.first_block, vm.last_block, vm.live_processes, vm.id, vm.ip,
                    vm.turn_process, vm.sp, vm.next_temp_string})
    w.i32(v);
  w.raw(vm.empty_strings, sizeof vm.empty_strings);
  w.raw(vm.stack_storage, sizeof vm.stack_storage);
}

void read_vm(Player& p, StateReader& r) {
  Vm& vm = p.vm;
  r.tag("VMEM");
  if (r.u32() != vm.mem_words || r.i32() != vm.process_area_end)
    StateReader::fail("its memory is laid out for another program");
  const int64_t n = static_cast<int64_t>(r.u64());
  if (n < vm.block_area || n > vm.mem_words) StateReader::fail("its memory size is out of range");
  const int64_t was = saved_words(p);
  forget_all_decoded_code(vm);  // the state's code may differ from what the interpreter decoded
  r.words(vm.mem, static_cast<size_t>(n));
  // Words the current run's blocks reached beyond the state's go back to zero.
  if (was > n) std::fill(vm.mem + n, vm.mem + was, 0);
  // Code the program wrote into runs as the state has it.
  forget_all_decoded_code(vm);
  p.files.block_high_water = n > vm.block_area ? n : 0;

  const int32_t image_end = r.i32(), locals_template = r.i32(), block_words = r.i32(), public_words = r.i32();
  if (image_end != vm.image_end || locals_template != vm.locals_template || block_words != vm.block_words ||
      public_words != vm.public_words)
    StateReader::fail("its process blocks are laid out for another program");
  vm.private_cursor = r.i32_in(0, vm.block_words, "the private cursor");
  const int32_t main_block = r.i32(), first_block = r.i32();
  if (main_block != vm.main_block || first_block != vm.first_block)
    StateReader::fail("its process blocks are laid out for another program");
  const int32_t last_block = r.i32_in(first_block, vm.process_area_end - block_words, "the last process block");
  if ((last_block - first_block) % block_words != 0) StateReader::fail("the last process block is not a block");
  vm.last_block = last_block;
  vm.live_processes = r.i32_in(0, (last_block - first_block) / block_words + 2, "the count of processes");
  const int32_t top = static_cast<int32_t>(vm.mem_words - 1);
  vm.id = r.i32_in(0, top, "the running process");
  vm.ip = r.i32_in(0, top, "the instruction address");
  vm.turn_process = r.i32_in(0, top, "the process whose turn it is");
  vm.sp = r.i32_in(0, kStackLimit, "the stack top");
  vm.next_temp_string = r.i32_in(0, 3, "the next temporary string");
  r.raw(vm.empty_strings, sizeof vm.empty_strings);
  for (int32_t a : vm.empty_strings)
    if (!vm.is_string_address(a)) StateReader::fail("an empty string is outside the string area");
  r.raw(vm.stack_storage, sizeof vm.stack_storage);
  vm.stack = vm.stack_storage + kStackGuard;
}

void write_scheduler(Player& p, StateWriter& w) {
  Scheduler& s = p.sched;
  w.tag("SCHD");
  w.u64(s.stack.size());
  for (const SavedSegment& seg : s.stack) {
    w.flag(seg.used);
    if (!seg.used) continue;
    w.i32(seg.first);
    w.i32(seg.last);
    w.u64(seg.words.size());
    w.raw(seg.words.data(), seg.words.size() * 4);
  }
  w.u32(s.first_free_hint);
  w.i32(s.turn_bottom);
  w.u64(s.turns);
}

void read_scheduler(Player& p, StateReader& r) {
  Scheduler& s = p.sched;
  r.tag("SCHD");
  const size_t entries = r.count(kSavedStackEntries, "saved stack segments");
  if (entries < 1) StateReader::fail("the saved stack table has no first entry");
  s.stack.resize(entries);
  for (size_t i = 0; i < entries; i++) {
    SavedSegment& seg = s.stack[i];
    seg.used = r.flag();
    if (i == 0 && seg.used) StateReader::fail("the first saved stack entry is in use");
    if (!seg.used) {
      seg.first = seg.last = 0;
      seg.words.clear();
      continue;
    }
    // Restoring a segment copies it to stack[first..] and puts the top at last.
    seg.first = r.i32_in(0, kStackLimit, "a saved segment's start");
    seg.last = r.i32_in(0, kStackLimit, "a saved segment's top");
    const size_t n = r.count(kStackLimit, "a saved segment's words");
    if (n != static_cast<size_t>(seg.last >= seg.first ? seg.last + 1 - seg.first : 0))
      StateReader::fail("a saved segment's size does not match its bounds");
    seg.words.resize(n);
    r.raw(seg.words.data(), n * 4);
  }
  s.first_free_hint = static_cast<uint32_t>(r.ranged(r.u32(), 1, kSavedStackEntries, "the saved stack hint"));
  s.turn_bottom = r.i32_in(0, kStackLimit + 1, "the turn's stack bottom");
  s.turns = r.u64();
  // The candidates, and the copies of the blocks' slots, are made anew from
  // the blocks when the next frame starts.
  s.ready.clear();
  s.ready_next = 0;
  s.heap.clear();
  s.rebuild = true;
  s.ready_is_runnable = false;
  s.copies.stale = true;  // made anew from the loaded blocks
  s.in_phase = false;
  s.signal_work.clear();
}

void write_timing(Player& p, StateWriter& w) {
  Timing& t = p.timing;
  w.tag("TIME");
  w.u32(p.platform ? p.platform->ticks() : 0);
  for (int32_t v : {t.clock, t.last_tick_count, t.previous_frame_clock, t.max_skipped_frames, t.skipped_frames,
                    t.old_restore_type, t.old_dump_type, t.palette_apply_frames, t.builtin_start_clock})
    w.i32(v);
  w.f64(t.frame_period);
  w.f64(t.next_frame_due);
  w.flag(t.skip_painting);
  w.f32(t.fps_average);
  w.u64(t.frames);
  Errors& e = p.errors;
  w.i32(e.ignored_count);
  w.raw(e.ignored, sizeof e.ignored);
}

void read_timing(Player& p, StateReader& r) {
  Timing& t = p.timing;
  r.tag("TIME");
  const uint32_t ticks = r.u32();
  for (int32_t* v : {&t.clock, &t.last_tick_count, &t.previous_frame_clock, &t.max_skipped_frames,
                     &t.skipped_frames, &t.old_restore_type, &t.old_dump_type, &t.palette_apply_frames,
                     &t.builtin_start_clock})
    *v = r.i32();
  t.frame_period = r.f64();
  t.next_frame_due = r.f64();
  // A period is what set_fps makes of 1..999 frames a second (or none).
  if (!(t.frame_period >= 0 && t.frame_period <= 1e6) || !(t.next_frame_due > -1e12 && t.next_frame_due < 1e12))
    StateReader::fail("the frame pacing is out of range");
  t.skip_painting = r.flag();
  t.fps_average = r.f32();
  if (!(t.fps_average >= 0 && t.fps_average <= 1e6)) StateReader::fail("the frame rate is out of range");
  t.frames = r.u64();
  Errors& e = p.errors;
  e.ignored_count = r.i32_in(0, Errors::kIgnoredCapacity, "the count of ignored errors");
  r.raw(e.ignored, sizeof e.ignored);
  // The clock goes on from the state's: the platform's milliseconds are set
  // back to what they were, so that the next readings advance as before.
  if (p.platform) p.platform->resume_clock_at(ticks);
  t.splash_duration = 0;
  t.watchdog = Watchdog{};
}

}  // namespace

void write_runtime(Player& p, StateWriter& w) {
  write_vm(p, w);
  write_scheduler(p, w);
  write_timing(p, w);
}

void read_runtime(Player& p, StateReader& r) {
  read_vm(p, r);
  read_scheduler(p, r);
  read_timing(p, r);
}

}  // namespace ornqx
