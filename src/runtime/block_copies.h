// What the frame's walks read of every block of the process area, kept
// apart from the blocks. At many processes the blocks no longer fit the
// cache, and each walk over them (removal of killed processes, executed
// marks, the runnable list, the painting order, painted boxes) would fetch
// every block again; these few bytes a block stay near.
//
// Every write into a slot copied here reaches the copy: stores of the
// program through the write barrier (which marks these slots), the
// runtime's own writes through sched_touch or set_status / set_executed,
// bulk writes through sched_bulk_write; a loaded state, or a bulk write too
// large to follow word by word, makes the copies anew from the blocks.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace ornqx {

struct Player;

struct BlockCopies {
  // One byte of facts about the slots of each block.
  enum Bit : uint8_t {
    alive = 1,          // status is alive
    killed = 2,         // status is killed
    paint_listed = 4,   // alive or frozen, coord_type 0 and z above the lowest depth
    drawable = 8,       // graph or angle_graphs above 0
    executed_zero = 16, // executed is 0
    executed_one = 32,  // executed is 1
    no_box = 64,        // box_x1 is -1
  };
  // Entry i is the block at first + i * block_words, to the end of the area.
  std::vector<uint8_t> bits;
  std::vector<int32_t> priority, z;
  int32_t killed_count = 0;  // blocks whose status is killed
  bool stale = true;         // to be made anew from the blocks before the next use
  // A change since the runnable list (alive blocks by priority) or the
  // painting order was last made may have altered it; so does another last
  // block, which ends the walks elsewhere.
  bool runnable_changed = true, paint_order_changed = true;
  int32_t runnable_last = 0, paint_order_last = 0;

  int32_t first = 0, block_words = 1;
  uint64_t index_multiplier = 0;  // 2^32 / block_words, rounded up
  // (b - first) / block_words for a block start b, by a multiplication that
  // is exact for every block start below 2^32 words past first.
  int64_t index_of(int32_t b) const {
    return static_cast<int64_t>((uint64_t{static_cast<uint32_t>(b - first)} * index_multiplier) >> 32);
  }
  int32_t block_at(int64_t i) const { return static_cast<int32_t>(first + i * block_words); }
};

// The bits of eight entries at once, one byte lane each; `lanes(bit)` has
// `bit` in every lane.
inline uint64_t eight_entries(const uint8_t* bits) {
  uint64_t w;
  std::memcpy(&w, bits, sizeof w);
  return w;
}
constexpr uint64_t lanes(uint8_t bit) { return 0x0101010101010101u * bit; }

// Calls visit(i) for the entries i below n, but passes over each run of
// eight whose bits `skip` finds needing nothing: most walks have nothing
// to do for most blocks.
template <class Skip, class Visit>
void visit_entries(const uint8_t* bits, int64_t n, Skip skip, Visit visit) {
  for (int64_t i = 0; i < n;) {
    if (i + 8 <= n && skip(eight_entries(bits + i))) {
      i += 8;
      continue;
    }
    for (const int64_t end = i + 8 < n ? i + 8 : n; i < end; ++i) visit(i);
  }
}

// Sizes the copies for the process area and marks them stale.
void init_block_copies(Player& p);
// Makes the copies anew from the blocks when they are stale.
void ensure_block_copies(Player& p);
// The entry of block start b, or -1 when b is not one.
int64_t copy_index(const Player& p, int32_t b);
// Takes the slots of block b (entry i) into the copies.
void copy_block(Player& p, int32_t b, int64_t i);
// The runtime wrote v into the executed slot of the block of entry i.
void copy_executed(Player& p, int64_t i, int32_t v);
// Tests (Scheduler::check_order): every entry must equal its block; each
// difference counts as a mismatch and is mended, so that it hides no other.
void verify_block_copies(Player& p);
// What a walk that starts from the copies does first: makes them when stale
// and, under the scheduler's checking mode, checks them against the blocks.
void copies_for_walk(Player& p);
// Entries of the walk from first_block to last_block.
int64_t walked_entries(const Player& p);

}  // namespace ornqx
