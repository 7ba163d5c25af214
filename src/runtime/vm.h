// The memory image `mem` and the evaluation stack, with the checked
// accessors every instruction and built-in uses: no address a program gives
// can reach host memory outside `mem`.
#pragma once
#include <cstdint>
#include <cstring>

#include "runtime/decoded_code.h"
#include "layout.h"

namespace ornqx {

struct Player;

// Room of the evaluation stack, and the guard words kept on either side so
// that one instruction (which moves `sp` by at most a few words) or a
// built-in reading its arguments never leaves the array before `sp` is checked.
inline constexpr int kStackRoom = 2624;
inline constexpr int kStackGuard = 32;
inline constexpr int kStackLimit = kStackRoom - 8;  // `sp` above this is an overflow
inline constexpr int kProcessCallDepth = 2048;      // call_process refuses beyond this

// Words past the end of mem that stop code running off its end.
inline constexpr uint32_t kSentinelWords = 16;

// Words reserved after the file-name area for the program's memory blocks.
inline constexpr uint32_t kBlockAreaWords = 16u << 20;  // 64 MB of address space, touched lazily

struct Vm {
  int32_t* mem = nullptr;      // whole allocation, word view
  uint8_t* memb = nullptr;     // byte view of the same storage
  uint32_t mem_words = 0;      // every valid word index is below this
  uint64_t mem_bytes = 0;

  int32_t header[10] = {};

  int32_t process_area_end = 0;        // capacity: first word after the process area
  int32_t image_end = 0;            // end of the image, raised to odd
  int32_t locals_template = 0, block_words = 0, public_words = 0;
  int32_t private_cursor = 0; // private cursor of the running process
  int32_t main_block = 0, first_block = 0, last_block = 0;
  int32_t live_processes = 0;
  int32_t id = 0, ip = 0;
  int32_t turn_process = 0;    // the process whose turn is running (id moves into the processes it calls)
  int32_t sp = 0;

  int32_t stack_storage[kStackRoom + 2 * kStackGuard] = {};
  int32_t* stack = stack_storage + kStackGuard;

  int next_temp_string = 0;
  int32_t empty_strings[4] = {};
  uint32_t block_area = 0;     // first word of the memory-block area
  // Instructions left before a fatal stop (on the fast path: jumps that
  // close loops); -1 = no limit. Fuzzing sets it.
  int64_t budget = -1;
  DecodedCode decoded;         // the interpreter's predecoded steps

  Vm() = default;
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;
  ~Vm();

  // Allocates mem for `capacity` words plus the areas after it; false when
  // the host has no room.
  bool allocate(uint32_t capacity);

  bool valid_word(int64_t a) const { return static_cast<uint64_t>(a) < mem_words; }
  bool valid_byte(int64_t b) const { return static_cast<uint64_t>(b) < mem_bytes; }

  int32_t temp_string(int i) const { return process_area_end + 1 + after_capacity::temp_string_words * i; }
  // Upper bound (exclusive) of values taken as string addresses. Past the
  // temporaries lie the program's argument strings and the file-name area
  // where `get_dirinfo` lists names; the bound includes both, or `argv` and
  // `dirinfo` would hold addresses no string operation reads.
  int32_t string_limit() const { return process_area_end + after_capacity::total; }
  bool is_string_address(int32_t v) const { return v >= 256 && v < string_limit(); }
};

// Fatal access faults: print one line and leave with status 26.
[[noreturn]] void memory_fault(Player& p, const char* kind, int64_t address);
[[noreturn]] void stack_fault(Player& p, const char* what);

// Checked word access for built-ins and runtime code.
inline int32_t& word(Player& p, int64_t a);
inline int32_t read_word(Player& p, int64_t a);

}  // namespace ornqx
