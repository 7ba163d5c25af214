// Processes: creation by call and clone, removal and adoption of orphans,
// the saved stack segments of function-kind calls, and the choice of the
// next process to run.
#include "runtime/scheduler.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "mode8/mode8.h"
#include "runtime/errors.h"
#include "runtime/interpreter.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// The slots the block copies are made from.
constexpr int kCopiedSlots[] = {slot::status,   slot::executed, slot::box_x1, slot::priority,
                                slot::coord_type, slot::z,      slot::graph,  slot::angle_graphs};

// Heap order: highest priority first, then the lowest block.
bool lower_precedence(const Scheduler::Candidate& a, const Scheduler::Candidate& b) {
  return a.priority < b.priority || (a.priority == b.priority && a.block > b.block);
}

bool eligible(const Player& p, int32_t b) {
  const int32_t* m = p.vm.mem;
  return m[b + slot::status] == status::alive && m[b + slot::executed] == 0;
}

using Bit = BlockCopies::Bit;

void push_candidate(Player& p, int32_t b) {
  Scheduler& s = p.sched;
  auto& h = s.heap;
  if (s.rebuild) return;  // the heap is made anew from the blocks before the next pick
  // A loop that keeps storing into scheduling slots would grow the heap
  // without end: past a few entries per block, drop it and rebuild instead.
  if (h.size() > 4 * (static_cast<size_t>(p.vm.last_block - p.vm.first_block) / p.vm.block_words + 1) + 256) {
    s.rebuild = true;
    h.clear();
    s.ready.clear();
    s.ready_next = 0;
    s.ready_is_runnable = false;
    return;
  }
  h.push_back({p.vm.mem[b + slot::priority], b});
  std::push_heap(h.begin(), h.end(), lower_precedence);
}

// The walk meets blocks in increasing order, so that candidates of one
// priority are already in order: when every eligible block has the same
// priority (the usual case) the list needs no sorting at all.
void rebuild_heap(Player& p) {
  const Vm& vm = p.vm;
  Scheduler& s = p.sched;
  ensure_block_copies(p);
  const BlockCopies& c = s.copies;
  s.heap.clear();
  s.ready.clear();
  s.ready_next = 0;
  bool every_alive = true;
  const int64_t n = walked_entries(p);
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t bits = c.bits[i];
    if (!(bits & Bit::alive)) continue;
    if (bits & Bit::executed_zero)
      s.ready.push_back({c.priority[i], static_cast<int32_t>(vm.first_block + i * vm.block_words)});
    else
      every_alive = false;
  }
  const auto higher_priority = [](const Scheduler::Candidate& a, const Scheduler::Candidate& b) {
    return a.priority > b.priority;
  };
  if (!std::is_sorted(s.ready.begin(), s.ready.end(), higher_priority))
    std::stable_sort(s.ready.begin(), s.ready.end(), higher_priority);
  s.rebuild = false;
  s.ready_is_runnable = every_alive && !s.in_phase;
}

// The candidates of a new process phase. Right after the frame start every
// block of the walk is unexecuted, so that the eligible blocks are the
// alive ones: when no block has changed alive-ness or priority since the
// last phase, the list made then is offered again as it is.
void start_candidates(Player& p) {
  Scheduler& s = p.sched;
  BlockCopies& c = s.copies;
  copies_for_walk(p);
  if (s.ready_is_runnable && !s.rebuild && !c.runnable_changed && c.runnable_last == p.vm.last_block) {
    s.heap.clear();
    s.ready_next = 0;
    return;
  }
  rebuild_heap(p);
  c.runnable_changed = false;
  c.runnable_last = p.vm.last_block;
}

// The choice by walking every block: the definition the heap must match.
int32_t pick_by_walk(const Player& p) {
  const Vm& vm = p.vm;
  int32_t best = 0;
  for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words)
    if (eligible(p, b) && (best == 0 || vm.mem[b + slot::priority] > vm.mem[best + slot::priority])) best = b;
  return best;
}

// The eligible block the scheduler's walk would choose, or 0: the best of
// all candidates, those that are no longer eligible or whose priority has
// changed since being listed skipped.
int32_t pick_from_heap(Player& p) {
  Vm& vm = p.vm;
  Scheduler& s = p.sched;
  auto& h = s.heap;
  if (s.rebuild || s.copies.stale) rebuild_heap(p);
  for (;;) {
    Scheduler::Candidate c;
    const bool listed = s.ready_next < s.ready.size();
    if (listed && (h.empty() || !lower_precedence(s.ready[s.ready_next], h.front()))) {
      c = s.ready[s.ready_next++];
    } else if (!h.empty()) {
      c = h.front();
      std::pop_heap(h.begin(), h.end(), lower_precedence);
      h.pop_back();
    } else {
      return 0;
    }
    // Candidates are block starts of the copies; the copy of the priority
    // spares a look at another part of the block.
    if (c.block >= vm.first_block && c.block <= vm.last_block && eligible(p, c.block) &&
        s.copies.priority[s.copies.index_of(c.block)] == c.priority)
      return c.block;
  }
}

int32_t pick(Player& p) {
  int32_t b = pick_from_heap(p);
  if (p.sched.check_order) [[unlikely]] {
    if (int32_t w = pick_by_walk(p); w != b) {
      p.sched.order_mismatches++;
      // Go on as the walk would, so that one mismatch does not hide others.
      if (b) sched_touch(p, b);
      b = w;
    }
  }
  return b;
}

// Upper bound of blocks in the process area, for walks that follow links a
// program may have corrupted.
int64_t block_count(const Player& p) {
  return (static_cast<int64_t>(p.vm.last_block) - p.vm.main_block) / p.vm.block_words + 2;
}

// Frees the saved segment of block b, if it holds one.
void release_segment(Player& p, int32_t b) {
  Scheduler& s = p.sched;
  int32_t& handle = p.vm.mem[b + slot::saved_stack];
  int32_t h = handle;
  handle = 0;
  if (h <= 0 || static_cast<size_t>(h) >= s.stack.size() || !s.stack[h].used) return;
  s.stack[h].used = false;
  if (static_cast<uint32_t>(h) < s.first_free_hint) s.first_free_hint = static_cast<uint32_t>(h);
}

int32_t find_free_block(Player& p, bool shortcut) {
  Vm& vm = p.vm;
  int64_t b;
  if (shortcut && vm.first_block + (static_cast<int64_t>(vm.live_processes) - 2) * vm.block_words == vm.last_block) {
    b = static_cast<int64_t>(vm.last_block) + vm.block_words;
  } else {
    b = vm.first_block;
    while (b <= vm.last_block && vm.mem[b + slot::status] != status::free) b += vm.block_words;
  }
  if (b > vm.last_block) {
    if (b > static_cast<int64_t>(vm.process_area_end) - vm.block_words) raise_fatal(p, error::no_process_slot);
    vm.last_block = static_cast<int32_t>(b);
  }
  return static_cast<int32_t>(b);
}

}  // namespace

bool is_process(const Player& p, int32_t v) {
  const Vm& vm = p.vm;
  return (v & 1) && v >= vm.main_block && v <= vm.last_block && vm.mem[v] == v;
}

void init_scheduler(Player& p) {
  Scheduler& s = p.sched;
  s.stack.clear();
  s.stack.resize(1);  // entry 0 is "no segment"; the table grows on demand up to 65536
  s.first_free_hint = 1;
  s.heap.clear();
  s.heap.reserve(256);
  s.ready.clear();
  s.ready_next = 0;
  s.ready_is_runnable = false;
}

void create_initial_processes(Player& p) {
  Vm& vm = p.vm;
  vm.live_processes = 1;
  vm.main_block = vm.image_end;
  vm.image_end += vm.block_words;
  vm.first_block = vm.last_block = vm.image_end;
  vm.mem[vm.locals_template + slot::box_x1] = -1;
  for (int32_t b : {vm.main_block, vm.first_block}) {
    std::memcpy(vm.mem + b, vm.mem + vm.locals_template, static_cast<size_t>(vm.public_words) * 4);
    vm.mem[b + slot::id] = b;
    vm.mem[b + slot::scan_id] = b;
    vm.mem[b + slot::status] = status::alive;
  }
  vm.mem[vm.first_block + slot::saved_ip] = vm.header[header::start_ip];
  vm.mem[vm.main_block + slot::child] = vm.first_block;
  vm.mem[vm.first_block + slot::parent] = vm.main_block;

  // The write barrier: one bit per word of the process area marks the
  // status, executed and priority slots of every block.
  Scheduler& s = p.sched;
  s.area_start = p.debug ? 0u : static_cast<uint32_t>(vm.main_block);
  s.area_words = static_cast<uint32_t>(vm.process_area_end) - s.area_start;
  s.watched.assign((s.area_words + 63) / 64, 0);
  // The barrier also marks the other slots the block copies hold.
  for (uint64_t b = vm.main_block - s.area_start; b + slot::priority < s.area_words; b += static_cast<uint32_t>(vm.block_words))
    for (int k : kCopiedSlots)
      if (b + k < s.area_words) s.watched[(b + k) >> 6] |= uint64_t{1} << ((b + k) & 63);
  init_block_copies(p);
}

void write_barrier_hit(Player& p, uint32_t a) {
  const Vm& vm = p.vm;
  if (p.debug) [[unlikely]] {
    if (a < static_cast<uint32_t>(vm.main_block)) {
      p.debug->word_written(p, a);
      return;
    }
  }
  sched_touch(p, static_cast<int32_t>(a - (a - static_cast<uint32_t>(vm.main_block)) % static_cast<uint32_t>(vm.block_words)));
}

void sched_touch(Player& p, int32_t block) {
  // Only blocks the walk visits are copied and are candidates: a signal that
  // follows family links a program corrupted may reach an index that is not
  // a block start.
  const int64_t i = copy_index(p, block);
  if (i < 0) return;
  copy_block(p, block, i);
  if (p.sched.in_phase && eligible(p, block)) push_candidate(p, block);
}

void sched_bulk_write(Player& p, int64_t a, int64_t n) {
  forget_decoded_code(p.vm, a, n);  // a write into code runs the new words
  Scheduler& s = p.sched;
  if (p.debug && n > 0) [[unlikely]] p.debug->words_written(p, a, n);
  if (n <= 0) return;
  int64_t lo = std::max<int64_t>(a, p.vm.main_block), hi = std::min<int64_t>(a + n, int64_t{s.area_start} + s.area_words);
  if (lo >= hi) return;
  if (hi - lo > 4096) return copies_missed_writes(p);
  for (int64_t w = lo; w < hi; w++) sched_store(p, static_cast<uint32_t>(w));
}

void set_status(Player& p, int32_t b, int32_t st) {
  store_slot(p, static_cast<int64_t>(b) + slot::status, st);
}

void set_executed(Player& p, int32_t b, int32_t v) {
  const int64_t i = copy_index(p, b);
  if (i < 0) return store_slot(p, static_cast<int64_t>(b) + slot::executed, v);
  // Only the executed mark of a block changed: the rest of its copy stands.
  p.vm.mem[b + slot::executed] = v;
  copy_executed(p, i, v);
  if (p.sched.in_phase && eligible(p, b)) push_candidate(p, b);
}

void store_slot(Player& p, int64_t a, int32_t v) {
  word(p, a) = v;
  sched_store(p, static_cast<uint32_t>(a));
}

bool is_block_start(const Player& p, int32_t b) { return b == p.vm.main_block || copy_index(p, b) >= 0; }

void copies_missed_writes(Player& p) {
  Scheduler& s = p.sched;
  s.copies.stale = true;
  if (s.in_phase) s.rebuild = true;
}

void call_process(Player& p, int32_t target) {
  Vm& vm = p.vm;
  int32_t c = vm.id;
  vm.mem[c + slot::saved_ip] = vm.ip;
  if (vm.sp > kProcessCallDepth) raise_fatal(p, error::stack_too_deep);
  vm.live_processes++;
  int32_t b = find_free_block(p, true);
  std::memcpy(vm.mem + b, vm.mem + vm.locals_template, static_cast<size_t>(vm.public_words) * 4);
  vm.mem[b + slot::id] = b;
  int32_t older = vm.mem[c + slot::child];
  vm.mem[b + slot::older_sibling] = older;
  if (older) store_slot(p, static_cast<int64_t>(older) + slot::younger_sibling, b);
  vm.mem[c + slot::child] = b;
  vm.mem[b + slot::caller_id] = c;
  vm.mem[b + slot::parent] = c;
  // A function's code starts with process_type T and then a nop.
  if (word(p, static_cast<int64_t>(target) + 2) == op_nop)
    vm.mem[b + slot::func_level] = static_cast<int32_t>(static_cast<uint32_t>(vm.mem[c + slot::func_level]) + 1);
  vm.ip = target;
  vm.id = b;
  sched_touch(p, b);
}

int32_t clone_process(Player& p, int32_t resume_ip) {
  Vm& vm = p.vm;
  int32_t c = vm.id;
  vm.live_processes++;
  int32_t b = find_free_block(p, false);
  std::memmove(vm.mem + b, vm.mem + c, static_cast<size_t>(vm.block_words) * 4);
  vm.mem[b + slot::id] = b;
  vm.mem[b + slot::saved_ip] = resume_ip;
  vm.mem[b + slot::caller_id] = 0;
  int32_t older = vm.mem[c + slot::child];
  vm.mem[b + slot::older_sibling] = older;
  if (older) store_slot(p, static_cast<int64_t>(older) + slot::younger_sibling, b);
  vm.mem[b + slot::younger_sibling] = 0;
  vm.mem[b + slot::child] = 0;
  vm.mem[c + slot::child] = b;
  vm.mem[b + slot::parent] = c;
  sched_touch(p, b);
  return b;
}

void remove_process(Player& p, int32_t b) {
  Vm& vm = p.vm;
  // Family links a program corrupted may lead anywhere: every store goes
  // through the barrier, in case it lands on a slot another block's copy holds.
  auto block_word = [&](int64_t block, int s) { return word(p, block + s); };
  auto set_word = [&](int64_t block, int s, int32_t v) { store_slot(p, block + s, v); };
  set_status(p, b, status::free);
  vm.live_processes--;
  int32_t a = block_word(b, slot::parent);
  if (a) {
    if (block_word(a, slot::child) == b) set_word(a, slot::child, block_word(b, slot::older_sibling));
    if (block_word(b, slot::func_level) > 0 && block_word(a, slot::status) == status::sleeping) {
      set_word(a, slot::executed, 0);
      set_status(p, a, status::alive);
    }
  }
  int32_t older = block_word(b, slot::older_sibling), younger = block_word(b, slot::younger_sibling);
  if (older) set_word(older, slot::younger_sibling, younger);
  if (younger) set_word(younger, slot::older_sibling, older);

  // Orphans become children of the init process, in front of its own.
  int32_t first = block_word(b, slot::child);
  if (first) {
    int32_t last = first;
    int64_t budget = block_count(p);
    for (int32_t x = first; x && budget-- > 0; x = block_word(x, slot::older_sibling)) {
      set_word(x, slot::parent, vm.main_block);
      set_word(x, slot::caller_id, 0);
      last = x;
    }
    int32_t init_child = block_word(vm.main_block, slot::child);
    set_word(last, slot::older_sibling, init_child);
    if (init_child) set_word(init_child, slot::younger_sibling, last);
    set_word(vm.main_block, slot::child, first);
  }
  // A process removed while it waits for a function never gets its stack
  // back: free the segment, or the table would fill up with lost ones.
  release_segment(p, b);
  mode8_destroy_object(p, block_word(b, slot::m8_object));
  while (vm.mem[vm.last_block + slot::status] == status::free && vm.last_block > vm.first_block) vm.last_block -= vm.block_words;
}

void remove_killed(Player& p) {
  Vm& vm = p.vm;
  copies_for_walk(p);
  if (p.sched.copies.killed_count == 0) return;
  for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words)
    if (vm.mem[b + slot::status] == status::killed) remove_process(p, b);
}

void save_stack_segment(Player& p, int32_t b, int32_t f, int32_t l) {
  Scheduler& s = p.sched;
  int32_t& handle = p.vm.mem[b + slot::saved_stack];
  size_t h = s.first_free_hint;
  while (h < s.stack.size() && s.stack[h].used) h++;
  if (h == s.stack.size()) {
    if (h >= kSavedStackEntries) {  // the table is full: nothing is saved
      handle = 0;
      return;
    }
    s.stack.emplace_back();
  }
  SavedSegment& seg = s.stack[h];
  seg.used = true;
  seg.first = f;
  seg.last = l;
  seg.words.assign(p.vm.stack + f, p.vm.stack + (l >= f ? l + 1 : f));
  s.first_free_hint = static_cast<uint32_t>(h + 1);
  handle = static_cast<int32_t>(h);
}

void restore_stack_segment(Player& p, int32_t b) {
  Scheduler& s = p.sched;
  Vm& vm = p.vm;
  int32_t h = vm.mem[b + slot::saved_stack];
  if (h > 0 && static_cast<size_t>(h) < s.stack.size() && s.stack[h].used) {
    SavedSegment& seg = s.stack[h];
    std::copy(seg.words.begin(), seg.words.end(), vm.stack + seg.first);
    vm.sp = seg.last;
    s.turn_bottom = std::min(seg.first, 1 + seg.last);
  } else {
    vm.sp = 0;
    s.turn_bottom = 1;
  }
  release_segment(p, b);
}

void update_stack_segment(Player& p, int32_t b, int32_t v) {
  Scheduler& s = p.sched;
  int32_t h = word(p, static_cast<int64_t>(b) + slot::saved_stack);
  if (h > 0 && static_cast<size_t>(h) < s.stack.size() && s.stack[h].used && !s.stack[h].words.empty())
    s.stack[h].words.back() = v;
}

void run_processes(Player& p) {
  Vm& vm = p.vm;
  Scheduler& s = p.sched;
  start_candidates(p);
  s.in_phase = true;
  for (int32_t b; (b = pick(p)) != 0;) {
    if (vm.mem[b + slot::frame_percent] > 99) {
      vm.mem[b + slot::frame_percent] -= 100;
      set_executed(p, b, 1);
      continue;
    }
    vm.turn_process = vm.id = b;
    vm.ip = vm.mem[b + slot::saved_ip];
    restore_stack_segment(p, b);
    s.turns++;
    execute_process(p);
    vm.id = vm.turn_process;
    // Still eligible after FRAME(n) with n below 100. Every write of the
    // turn has reached the copies already.
    if (eligible(p, vm.turn_process)) push_candidate(p, vm.turn_process);
  }
  s.in_phase = false;
}

}  // namespace ornqx
