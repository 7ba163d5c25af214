// Processes: creation, cloning, removal, the saved stack segments of
// function-kind calls, and the choice of the next process to run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/block_copies.h"

namespace ornqx {

struct Player;

// Entries the saved-stack table may grow to.
inline constexpr size_t kSavedStackEntries = 65536;

struct SavedSegment {
  int32_t first = 0, last = 0;
  bool used = false;
  std::vector<int32_t> words;  // kept allocated for reuse
};

// The scheduler picks the eligible block (alive, not executed) with the
// highest priority, the lowest id on ties. Instead of rescanning every block
// per pick, it keeps a heap of candidates: every change to a block's status,
// executed or priority slot (by the runtime or by any store of the program)
// pushes the block again, and entries that no longer match the block are
// dropped when they reach the top. The result is exactly the rescan's choice.
struct Scheduler {
  struct Candidate {
    int32_t priority;
    int32_t block;
  };
  // The eligible blocks found by the last walk, best first, and the next of
  // them to offer; blocks that become eligible after the walk go to the heap.
  // A pick takes the better of the two fronts.
  std::vector<Candidate> ready;
  std::size_t ready_next = 0;
  // Whether `ready` holds every alive block of the walk: it is then offered
  // again at the next frame, unless a block changed alive-ness or priority.
  bool ready_is_runnable = false;
  BlockCopies copies;
  std::vector<Candidate> heap;
  bool in_phase = false;          // the process phase is running
  bool rebuild = false;           // a bulk write touched the process area: rebuild the heap
  // The write barrier: one bit per word from area_start on marks a
  // scheduling slot of a block. The area is the process area, or all of
  // mem below its end when a debugger is attached, whose watchpoints mark
  // globals in it too.
  std::vector<uint64_t> watched;
  uint32_t area_start = 0, area_words = 0;

  std::vector<SavedSegment> stack;  // saved-stack table; entry 0 is never used
  uint32_t first_free_hint = 1;
  int32_t turn_bottom = 1;          // first stack index of the running turn's own words
  uint64_t turns = 0;               // turns run (for traces and tests)
  bool check_order = false;         // tests: compare every pick with a walk of all blocks
  uint64_t order_mismatches = 0;    // picks where the heap and the walk differed
  std::vector<int32_t> signal_work; // pending subtrees of a family signal
};

void init_scheduler(Player& p);
void create_initial_processes(Player& p);
// Process phase of a frame.
void run_processes(Player& p);
void remove_process(Player& p, int32_t b);
void remove_killed(Player& p);
bool is_process(const Player& p, int32_t v);

// Creation paths used by the interpreter. Both leave the new block's id in
// vm.id (call) or return it (clone).
void call_process(Player& p, int32_t target);
int32_t clone_process(Player& p, int32_t resume_ip);

void save_stack_segment(Player& p, int32_t b, int32_t f, int32_t l);
void restore_stack_segment(Player& p, int32_t b);
void update_stack_segment(Player& p, int32_t b, int32_t v);

// Notifications of writes that may change whom the scheduler picks.
void sched_touch(Player& p, int32_t block);
// Called after a store of the program into word a.
inline void sched_store(Player& p, uint32_t a);
// The slow side of the barrier: a store into marked word a.
void write_barrier_hit(Player& p, uint32_t a);
// Called after a built-in or string instruction wrote words [a, a + n)
// (the interpreter forgets the steps it decoded from them, too).
void sched_bulk_write(Player& p, int64_t a, int64_t n);

void set_status(Player& p, int32_t b, int32_t s);
void set_executed(Player& p, int32_t b, int32_t v);
// A store of the runtime into word a (checked) that may land on a slot the
// block copies or the heap follow, through links a program may have
// corrupted.
void store_slot(Player& p, int64_t a, int32_t v);
// Whether b is the start of a block of the process area.
bool is_block_start(const Player& p, int32_t b);
// The runtime is about to write slots of something that is not a block
// (a caller the program pointed elsewhere), without the barrier: the block
// copies and the heap are made anew before their next use.
void copies_missed_writes(Player& p);

}  // namespace ornqx
