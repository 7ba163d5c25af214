// The copies of the slots the frame's walks read: made from the blocks,
// kept in step one block at a time, and checked against them in tests.
#include "runtime/block_copies.h"

#include <algorithm>
#include <limits>

#include "runtime/player.h"

namespace ornqx {

namespace {

using Bit = BlockCopies::Bit;
// Both bits are needed for a block to count in the painting order: a listed block without a graph
// draws nothing.
constexpr uint8_t kPainted = Bit::paint_listed | Bit::drawable;

// Any value other than 0 or 1 leaves both bits clear.
uint8_t executed_bits(int32_t v) { return v == 0 ? Bit::executed_zero : v == 1 ? Bit::executed_one : 0; }

uint8_t bits_of(const int32_t* m) {
  const int32_t st = m[slot::status];
  uint8_t bits = executed_bits(m[slot::executed]);
  if (st == status::alive) bits |= Bit::alive;
  if (st == status::killed) bits |= Bit::killed;
  if ((st == status::alive || st == status::frozen) && m[slot::coord_type] == 0 &&
      m[slot::z] != std::numeric_limits<int32_t>::min())
    bits |= Bit::paint_listed;
  if (m[slot::graph] > 0 || m[slot::angle_graphs] > 0) bits |= Bit::drawable;
  if (m[slot::box_x1] == -1) bits |= Bit::no_box;
  return bits;
}

}  // namespace

void init_block_copies(Player& p) {
  const Vm& vm = p.vm;
  BlockCopies& c = p.sched.copies;
  c.first = vm.first_block;
  c.block_words = vm.block_words;
  // Rounding up keeps index_of exact at block starts. With 3 words a block the multiplier is
  // 1431655766, and offset 6 gives 2; rounded down, it would give 1.
  c.index_multiplier = ((uint64_t{1} << 32) + static_cast<uint64_t>(vm.block_words) - 1) / static_cast<uint64_t>(vm.block_words);
  const int64_t room = static_cast<int64_t>(vm.process_area_end) - vm.first_block;
  // A tail shorter than a block gets no entry: room 250 with 100 words a block gives 2.
  const size_t n = room >= vm.block_words ? static_cast<size_t>(room / vm.block_words) : 1;
  c.bits.assign(n, 0);
  c.priority.assign(n, 0);
  c.z.assign(n, 0);
  c.stale = true;
}

void ensure_block_copies(Player& p) {
  BlockCopies& c = p.sched.copies;
  if (!c.stale) return;
  const int32_t* mem = p.vm.mem;
  c.killed_count = 0;
  for (size_t i = 0; i < c.bits.size(); ++i) {
    const int32_t* m = mem + c.block_at(static_cast<int64_t>(i));
    c.bits[i] = bits_of(m);
    c.priority[i] = m[slot::priority];
    c.z[i] = m[slot::z];
    if (c.bits[i] & Bit::killed) c.killed_count++;
  }
  // The old entries are overwritten without comparison, so both orders must be taken as changed.
  c.runnable_changed = c.paint_order_changed = true;
  c.stale = false;
}

int64_t copy_index(const Player& p, int32_t b) {
  const BlockCopies& c = p.sched.copies;
  if (b < c.first) return -1;
  const int64_t i = c.index_of(b);
  // The way back through block_at rejects addresses inside a block: with first 1000 and 100 words
  // a block, 1250 gives entry 2, which starts at 1200, so the result is -1.
  if (i >= static_cast<int64_t>(c.bits.size()) || c.block_at(i) != b) return -1;
  return i;
}

void copy_block(Player& p, int32_t b, int64_t i) {
  BlockCopies& c = p.sched.copies;
  // Stale entries are no basis for comparison, and the coming rebuild reads this block anyway.
  if (c.stale) return;
  const int32_t* m = p.vm.mem + b;
  const uint8_t was = c.bits[i], now = bits_of(m);
  const int32_t priority = m[slot::priority], z = m[slot::z];
  // Priority matters only while the block is alive; a block that comes alive is caught by the
  // changed bit.
  if (((was ^ now) & Bit::alive) || ((now & Bit::alive) && priority != c.priority[i])) c.runnable_changed = true;
  const bool listed_was = (was & kPainted) == kPainted, listed_now = (now & kPainted) == kPainted;
  // Likewise, a new z counts only for a block that is painted now.
  if (listed_was != listed_now || (listed_now && z != c.z[i])) c.paint_order_changed = true;
  // Adds 1, 0 or -1: a killed block made alive gives 0 - 1. This needs the old bits, so the entry
  // is overwritten only afterwards.
  c.killed_count += ((now & Bit::killed) != 0) - ((was & Bit::killed) != 0);
  c.bits[i] = now;
  c.priority[i] = priority;
  c.z[i] = z;
}

void copy_executed(Player& p, int64_t i, int32_t v) {
  BlockCopies& c = p.sched.copies;
  if (c.stale) return;
  // Neither order nor killed_count depends on these two bits, so no flag is raised.
  c.bits[i] = static_cast<uint8_t>((c.bits[i] & ~(Bit::executed_zero | Bit::executed_one)) | executed_bits(v));
}

void verify_block_copies(Player& p) {
  ensure_block_copies(p);
  BlockCopies& c = p.sched.copies;
  for (size_t i = 0; i < c.bits.size(); ++i) {
    const int32_t b = c.block_at(static_cast<int64_t>(i));
    const int32_t* m = p.vm.mem + b;
    if (c.bits[i] != bits_of(m) || c.priority[i] != m[slot::priority] || c.z[i] != m[slot::z]) {
      p.sched.order_mismatches++;
      // Mending through copy_block also corrects killed_count and raises the order flags.
      copy_block(p, b, static_cast<int64_t>(i));
    }
  }
}

void copies_for_walk(Player& p) {
  ensure_block_copies(p);
  if (p.sched.check_order) [[unlikely]] verify_block_copies(p);
}

int64_t walked_entries(const Player& p) {
  const Vm& vm = p.vm;
  if (vm.block_words <= 0 || p.sched.copies.bits.empty()) return 0;  // no program's blocks yet
  // The last block is included: blocks at 1000 to 1200, 100 words each, give 3.
  const int64_t n = (static_cast<int64_t>(vm.last_block) - vm.first_block) / vm.block_words + 1;
  return std::min<int64_t>(n, static_cast<int64_t>(p.sched.copies.bits.size()));
}

}  // namespace ornqx
