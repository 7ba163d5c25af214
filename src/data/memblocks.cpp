// Memory blocks: `malloc` carves word ranges out of the block area that
// follows the file-name scratch area, so every block is a word index into
// mem and the address rule stays a range test.
#include <algorithm>
#include <climits>
#include <cstring>

#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {

namespace {

int64_t area_begin(const Player& p) { return p.vm.block_area; }
int64_t area_end(const Player& p) {
  if (p.vm.block_area == 0) return 0;
  return std::min<int64_t>(static_cast<int64_t>(p.vm.block_area) + kBlockAreaWords, p.vm.mem_words);
}

const MemBlock* block_holding(const Player& p, int64_t a) {
  if (a < area_begin(p) || a >= area_end(p)) return nullptr;
  for (const MemBlock& b : p.files.blocks)
    if (b.live && a >= b.first && a <= b.end) return &b;
  return nullptr;
}

// First fit: a block of n words takes words first..first + n (the word past
// its end belongs to it too, as the address rule accepts it), first odd.
int64_t find_room(const Player& p, int64_t n) {
  std::vector<std::pair<int64_t, int64_t>> used;
  for (const MemBlock& b : p.files.blocks)
    if (b.live) used.emplace_back(b.first, b.end);
  std::sort(used.begin(), used.end());
  int64_t candidate = area_begin(p) | 1;
  for (const auto& [first, end] : used) {
    if (candidate + n < first) return candidate;
    candidate = std::max(candidate, (end + 1) | 1);
  }
  // Every word of a block must be reachable by a positive 32-bit index.
  return candidate + n < area_end(p) && candidate + n <= INT32_MAX ? candidate : -1;
}

}  // namespace

bool inside_memory_block(const Player& p, int64_t a) { return block_holding(p, a) != nullptr; }

bool transfer_allowed(const Player& p, int64_t a, int64_t last) {
  if (last < a) return false;
  if (a > 0 && last <= p.vm.process_area_end) return p.vm.valid_word(last);
  const MemBlock* b = block_holding(p, a);
  return b && last <= b->end;
}

namespace builtin {

void malloc(Player& p) {
  int32_t n = arg(p, 1, 0);
  MemBlock* record = nullptr;
  for (MemBlock& b : p.files.blocks)
    if (!b.live) {
      record = &b;
      break;
    }
  if (!record) {
    raise_error(p, error::too_many_blocks);
    ret(p, 1, 0);
    return;
  }
  if (n <= 0) {
    raise_error(p, error::bad_block_size);
    ret(p, 1, 0);
    return;
  }
  int64_t first = find_room(p, n);
  if (first < 0) {
    raise_error(p, error::no_memory);
    ret(p, 1, 0);
    return;
  }
  std::memset(p.vm.mem + first, 0, static_cast<size_t>(n + 1) * 4);
  sched_bulk_write(p, first, n + 1);
  *record = MemBlock{true, first, first + n};
  p.files.block_high_water = std::max(p.files.block_high_water, first + n + 1);
  ret(p, 1, static_cast<int32_t>(first));
}

void free(Player& p) {
  int32_t a = arg(p, 1, 0);
  for (MemBlock& b : p.files.blocks) {
    if (b.live && a != 0 && b.first == a) {
      b = MemBlock{};
      ret(p, 1, 1);
      return;
    }
  }
  raise_error(p, error::not_memory_block);
  ret(p, 1, 0);
}

}  // namespace builtin
}  // namespace ornqx
