#include "runtime/vm.h"

#include <sys/mman.h>

#include <cstdio>

#include "runtime/errors.h"
#include "runtime/player.h"

namespace ornqx {

Vm::~Vm() {
  if (mem) munmap(mem, (static_cast<size_t>(mem_words) + kSentinelWords) * 4);
}

bool Vm::allocate(uint32_t capacity) {
  decoded.release();
  if (mem) {
    munmap(mem, (static_cast<size_t>(mem_words) + kSentinelWords) * 4);
    mem = nullptr;
  }
  // Capacity, the areas after it, and the memory-block area. The pages come
  // zeroed from the system and cost nothing until they are touched.
  uint64_t words = uint64_t{capacity} + after_capacity::total + kBlockAreaWords;
  if (words >= (uint64_t{1} << 31)) return false;
  void* m = mmap(nullptr, (words + kSentinelWords) * 4, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) return false;
  mem = static_cast<int32_t*>(m);
  memb = reinterpret_cast<uint8_t*>(m);
  mem_words = static_cast<uint32_t>(words);
  mem_bytes = words * 4;
  process_area_end = static_cast<int32_t>(capacity);
  block_area = capacity + after_capacity::total;
  // Past the last word, out of the program's reach, a run of jumps to an
  // invalid address: code that runs off the end of mem meets one of them and
  // the interpreter's jump check stops it, so sequential fetches need no check.
  for (uint32_t i = 0; i < kSentinelWords; i += 2) {
    mem[mem_words + i] = 23;
    mem[mem_words + i + 1] = -1;
  }
  // The four temporary strings, each behind its guard word.
  for (int i = 0; i < 4; i++) {
    mem[capacity + after_capacity::temp_string_words * i] = string_guard;
    empty_strings[i] = temp_string(i);
  }
  next_temp_string = 0;
  return true;
}

void memory_fault(Player& p, const char* kind, int64_t address) {
  char what[160];
  std::snprintf(what, sizeof what, "%s access outside the program's memory at %lld", kind,
                static_cast<long long>(address));
  fatal(p, what);
}

void stack_fault(Player& p, const char* what) { fatal(p, what); }

}  // namespace ornqx
