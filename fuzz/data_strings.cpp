// Random sequences of the string built-ins over a few string variables, with
// every error ignored: no write may reach past a variable's capacity (the
// guard words after each stay intact) and every text stays ended inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/builtin.h"
#include "runtime/player.h"

namespace {

using namespace ornqx;

constexpr uint32_t kCapacity = 0x4000;
constexpr int32_t kGuard = 0x5a5a5a5a;

struct Variable {
  int32_t address;
  uint32_t capacity;
};
// Capacities 1, 3, 4, 8 and 30; the temporary strings are written too.
constexpr Variable kVariables[] = {{2000, 1}, {2010, 3}, {2020, 4}, {2030, 8}, {2040, 30}};
constexpr int kVariableCount = 5;

int32_t words_of(uint32_t capacity) { return static_cast<int32_t>((capacity + 1 + 3) / 4); }

Player& player() {
  static Player* p = [] {
    auto* q = new Player;
    q->vm.allocate(kCapacity);
    q->errors.ignore_errors = true;
    return q;
  }();
  return *p;
}

void lay_out(Player& p) {
  std::memset(p.vm.mem + 1990, 0, 200 * 4);
  for (const Variable& v : kVariables) {
    p.vm.mem[v.address - 1] = static_cast<int32_t>(0xDAD00000u | (v.capacity - 1));
    p.vm.mem[v.address + words_of(v.capacity)] = kGuard;
  }
  // Texts that are not variables: a constant and a long one.
  std::memcpy(p.vm.memb + 2100 * 4, "hello", 6);
  std::memset(p.vm.memb + 2110 * 4, 'L', 200);
  p.vm.memb[2110 * 4 + 200] = 0;
}

int32_t operand(Player& p, uint8_t b) {
  switch (b % 12) {
    case 0: case 1: case 2: case 3: case 4: {
      // The variable, or a text starting inside it (never its guard word).
      const Variable& v = kVariables[b % kVariableCount];
      return v.address + ((b >> 7) && words_of(v.capacity) > 1 ? 1 : 0);
    }
    case 5: return 2100;
    case 6: return 2110;
    case 7: return p.vm.temp_string(b & 3);
    case 8: return b;           // a character
    case 9: return static_cast<int8_t>(b) * 3;  // small counts, negative too
    case 10: return static_cast<int32_t>(b) << 24;
    default: return p.vm.string_limit() - 1 - (b & 7);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int writers[] = {101, 102, 107, 110, 108, 109, 154, 103, 104, 105, 106, 83};
  Player& p = player();
  lay_out(p);
  for (size_t k = 0; k + 4 <= size; k += 4) {
    const int number = writers[data[k] % (sizeof writers / sizeof writers[0])];
    const int args = builtin_info(number).args;
    p.vm.sp = 0;
    for (int a = 0; a < args; ++a) p.vm.stack[++p.vm.sp] = operand(p, data[k + 1 + a]);
    call_builtin(p, number);
    for (const Variable& v : kVariables) {
      if (p.vm.mem[v.address + words_of(v.capacity)] != kGuard) __builtin_trap();
      if (std::memchr(p.vm.memb + v.address * 4, 0, v.capacity + 1) == nullptr) __builtin_trap();
    }
  }
  return 0;
}
