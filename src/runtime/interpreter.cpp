// The bytecode interpreter: one indirect jump per step, with ip, sp, id and
// the memory and stack bases kept in locals and written back around
// built-in calls, process switches and faults.
//
// Three ways of running share the instruction bodies (plain_instructions.inc):
//  - fast: dispatches on the predecoded steps (decoded_code.h), where the
//    frequent sequences run as one fused step (fused_steps.inc);
//  - checked: instruction by instruction, decoded from mem each time, with
//    the instruction trace, the instruction budget and the debugger's hook;
//  - one instruction, for a debugger.
//
// Every access the bytecode makes is checked against the bounds of mem and
// of the evaluation stack with one unsigned compare. Division and remainder
// by zero give 0, and the most negative number divided by -1 gives itself
// (arithmetic.h).
#include "runtime/interpreter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/arithmetic.h"
#include "runtime/builtin.h"
#include "runtime/decoded_code.h"
#include "runtime/errors.h"
#include "runtime/opcodes.h"
#include "runtime/player.h"
#include "runtime/process_switch.h"
#include "runtime/scheduler.h"
#include "runtime/watchdog.h"

namespace ornqx {

namespace {

// 16-bit halves of mem, read and written without aliasing the word view.
inline uint16_t load16(const uint8_t* memb, int64_t half) {
  uint16_t v;
  std::memcpy(&v, memb + half * 2, 2);
  return v;
}
inline void store16(uint8_t* memb, int64_t half, uint16_t v) { std::memcpy(memb + half * 2, &v, 2); }

// The operations of the fused steps with a constant right operand st.b.
inline int32_t constant_add(const DecodedStep& st, int32_t v) { return wrap_add(v, st.b); }
inline int32_t constant_sub(const DecodedStep& st, int32_t v) { return wrap_sub(v, st.b); }
inline int32_t constant_mul(const DecodedStep& st, int32_t v) { return wrap_mul(v, st.b); }
inline int32_t constant_quot(const DecodedStep& st, int32_t v) { return st.divisor.quotient(v); }
inline int32_t constant_rem(const DecodedStep& st, int32_t v) { return st.divisor.remainder(v); }
inline int32_t constant_and(const DecodedStep& st, int32_t v) { return v & st.b; }
inline int32_t constant_or(const DecodedStep& st, int32_t v) { return v | st.b; }
inline int32_t constant_xor(const DecodedStep& st, int32_t v) { return v ^ st.b; }
inline int32_t constant_shl(const DecodedStep& st, int32_t v) { return shl32(v, st.b); }
inline int32_t constant_shr(const DecodedStep& st, int32_t v) { return shr32(v, st.b); }
// The same, the operation given by its instruction code (st.inner).
inline int32_t constant_operation(const DecodedStep& st, int32_t v) {
  switch (st.inner) {
    case op_add_values: return constant_add(st, v);
    case op_subtract: return constant_sub(st, v);
    case op_mul: return constant_mul(st, v);
    case op_quot: return constant_quot(st, v);
    case op_rem: return constant_rem(st, v);
    case op_bit_and: return constant_and(st, v);
    case op_bit_or: return constant_or(st, v);
    case op_bit_xor: return constant_xor(st, v);
    case op_shl: return constant_shl(st, v);
    default: return constant_shr(st, v);
  }
}
// What an assignment (add_assign .. shl_assign) stores, c being the old value.
inline int32_t assignment(int32_t code, int32_t c, int32_t b) {
  switch (code) {
    case op_add_assign: return wrap_add(c, b);
    case op_subtract_assign: return wrap_sub(c, b);
    case op_mul_assign: return wrap_mul(c, b);
    case op_quot_assign: return div_safe(c, b);
    case op_rem_assign: return rem_safe(c, b);
    case op_and_assign: return c & b;
    case op_or_assign: return c | b;
    case op_xor_assign: return c ^ b;
    case op_shr_assign: return shr32(c, b);
    default: return shl32(c, b);
  }
}

enum class Mode { fast, checked, one_instruction };

// GCC allocates the registers of a large computed-goto loop better without
// its global common subexpression pass (its manual says so); other
// compilers take the function as it is.
#if defined(__GNUC__) && !defined(__clang__)
#define ORNQX_DISPATCH_LOOP __attribute__((optimize("no-gcse")))
#else
#define ORNQX_DISPATCH_LOOP
#endif

// Runs the process in vm.id from vm.ip. Returns false when the turn ended
// (the process and every caller it resumed yielded or ended), true after
// the one instruction of Mode::one_instruction when it did not.
template <Mode M>
ORNQX_DISPATCH_LOOP bool run(Player& p) {
  constexpr bool kFast = M == Mode::fast;
  Vm& vm = p.vm;
  int32_t* const mem = vm.mem;
  uint8_t* const memb = vm.memb;
  int32_t* const stack = vm.stack;
  const uint32_t mem_words = vm.mem_words;
  const uint64_t mem_bytes = vm.mem_bytes;
  // Code runs only at addresses inside mem: every transfer of control is
  // checked; straight-line fetches that run past the end meet the sentinel
  // jumps behind mem (Vm::allocate). Operands read past the end read them.
  const uint32_t code_limit = mem_words;
  // The scheduler's write barrier, kept in locals: stores into mem could
  // otherwise alias these fields and force reloads on every store.
  const uint32_t watch_start = p.sched.area_start, watch_words = p.sched.area_words;
  const uint64_t* const watched = p.sched.watched.data();
  // The predecoded steps, and the range of mem they were decoded from: a
  // store there forgets the steps it changes. Kept in any mode, since steps
  // decoded by fast runs outlive checked ones.
  DecodedCode& decoded = vm.decoded;
  const uint16_t* const kinds = decoded.kinds;
  const uint32_t steps_first = decoded.first, steps_words = decoded.end - decoded.first;
  // The step of address a is step_at[a]: the base is moved back by the first
  // kept address (as an integer, the array itself starts there).
  const DecodedStep* const step_at = reinterpret_cast<const DecodedStep*>(
      reinterpret_cast<uintptr_t>(decoded.steps) - uintptr_t{steps_first} * sizeof(DecodedStep));
  uint32_t decoded_low = decoded.low, decoded_words = decoded.high - decoded.low;
  // Kept 64 bits wide so that indexing needs no sign extension.
  int64_t ip = vm.ip, sp = vm.sp, id = vm.id;
  // Taken jumps left before the watchdog's next look. Every turn starts a
  // new count: a stuck process is looked at all the same, since it never
  // leaves its turn. On the fast path an instruction budget counts these
  // jumps, and is charged at each look.
  auto watch_interval = [&vm]() -> uint32_t {
    if (!kFast || vm.budget < 0) return kWatchdogJumps;
    return static_cast<uint32_t>(std::clamp<int64_t>(vm.budget, 1, kWatchdogJumps));
  };
  uint32_t interval = watch_interval();
  uint32_t jumps_to_watch = interval;
  [[maybe_unused]] bool stepped = false;
  int32_t a, b, c, v;
  int64_t bi;
  const char* fault_kind = "word";
  int64_t fault_addr = 0;

  static const void* labels[step_kind_count];
  static bool labels_ready = false;
  if (!labels_ready) {
    labels[step_undecoded] = &&decode_here;
    for (int k = 0; k < 256; ++k) labels[step_plain_first + k] = &&op_nop;
#define OP(code, name, operands) labels[step_plain_first + code] = &&op_##name;
#include "runtime/opcodes.def"
#undef OP
#define FUSED(name, words) labels[step_##name] = &&step_##name;
    ORNQX_FUSED_STEPS
#undef FUSED
    labels_ready = true;
  }

#define SYNC() (vm.ip = static_cast<int32_t>(ip), vm.sp = static_cast<int32_t>(sp), vm.id = static_cast<int32_t>(id))
#define LOAD()                                              \
  do {                                                      \
    ip = vm.ip, sp = vm.sp, id = vm.id;                     \
    if (static_cast<uint64_t>(ip) >= code_limit) [[unlikely]] goto fault_ip; \
  } while (0)
#define JUMP_TO(t)                                            \
  do {                                                        \
    ip = (t);                                                 \
    if (static_cast<uint64_t>(ip) >= code_limit) [[unlikely]] goto fault_ip; \
  } while (0)
  // The jumps that can close loops (each followed by NEXT) are counted for
  // the watchdog; its look is out of line, so such a jump costs one
  // decrement and a branch that is not taken.
#define LOOP_JUMP_TO(t)                                             \
  do {                                                              \
    JUMP_TO(t);                                                     \
    if (--jumps_to_watch == 0) [[unlikely]] goto watchdog_look_now; \
  } while (0)
  // The next step. The fast path dispatches on the predecoded kind of the
  // address; the others decode the instruction word, and trace, count and
  // report it first.
#define NEXT()                                                      \
  do {                                                              \
    if (static_cast<uint64_t>(sp) > kStackLimit) [[unlikely]] goto fault_stack;  \
    if constexpr (kFast) {                                          \
      goto* labels[kinds[ip++]];                                    \
    } else {                                                        \
      if constexpr (M == Mode::one_instruction) {                   \
        if (stepped) {                                              \
          SYNC();                                                   \
          return true;                                              \
        }                                                           \
        stepped = true;                                             \
      }                                                             \
      if (p.settings.trace_instructions) trace_instruction(p, static_cast<int32_t>(ip), static_cast<int32_t>(sp), static_cast<int32_t>(id)); \
      if (vm.budget >= 0 && vm.budget-- == 0) goto out_of_budget;   \
      if (M == Mode::checked && p.debug) {                          \
        SYNC();                                                     \
        p.debug->instruction(p);                                    \
      }                                                             \
      goto* labels[step_plain_first + (mem[ip++] & 255)];           \
    }                                                               \
  } while (0)
  // After a fused step that checked beforehand that the stack stays inside
  // its room.
#define NEXT_AT_SAFE_DEPTH() goto* labels[kinds[ip++]]
#define OPND() (mem[ip++])
#define IN_DECODED_CODE(addr) (static_cast<uint32_t>(addr) - decoded_low < decoded_words)
#define SCHED_BARRIER(addr)                                                            \
  do {                                                                                 \
    uint32_t off_ = static_cast<uint32_t>(addr) - watch_start;                         \
    if (off_ < watch_words && (watched[off_ >> 6] >> (off_ & 63) & 1)) [[unlikely]]    \
      write_barrier_hit(p, static_cast<uint32_t>(addr));                               \
  } while (0)
  // After every store into mem: the scheduler's barrier, and the steps
  // decoded from the word forgotten.
#define CODE_BARRIER(addr)                                                             \
  do {                                                                                 \
    if (IN_DECODED_CODE(addr)) [[unlikely]] forget_decoded_code(vm, (addr), 1);        \
  } while (0)
#define BARRIER(addr)      \
  do {                     \
    SCHED_BARRIER(addr);   \
    CODE_BARRIER(addr);    \
  } while (0)
#define CHECK_WORD(x)                                                                            \
  do {                                                                                           \
    if (static_cast<uint32_t>(x) >= mem_words) [[unlikely]] { fault_kind = "word"; fault_addr = (x); goto fault_mem; } \
  } while (0)
#define STORE(addr, value)          \
  do {                              \
    CHECK_WORD(addr);               \
    mem[addr] = (value);            \
    BARRIER(addr); \
  } while (0)
#define BYTE_INDEX(addr, index)                                                                      \
  do {                                                                                               \
    bi = static_cast<int64_t>(addr) * 4 + (index);                                                   \
    if (static_cast<uint64_t>(bi) >= mem_bytes) [[unlikely]] { fault_kind = "byte"; fault_addr = bi; goto fault_mem; } \
  } while (0)
#define HALF_INDEX(addr, index)                                                                          \
  do {                                                                                                   \
    bi = static_cast<int64_t>(addr) * 2 + (index);                                                       \
    if (static_cast<uint64_t>(bi) >= mem_bytes / 2) [[unlikely]] { fault_kind = "16-bit"; fault_addr = bi; goto fault_mem; } \
  } while (0)
#define LOCAL(k) mem[static_cast<uint32_t>(id) + static_cast<uint32_t>(k)]
#define NEXT_PARAM(out)                                                        \
  do {                                                                         \
    int32_t& cursor = mem[id + slot::param_next];                              \
    if (static_cast<uint32_t>(cursor) > kStackLimit) [[unlikely]] goto fault_param;         \
    (out) = stack[cursor++];                                                    \
  } while (0)

  if (static_cast<uint64_t>(ip) >= code_limit) goto fault_ip;
  NEXT();

  // An address whose step is not decoded yet: inside the program's part of
  // mem it is decoded and kept; elsewhere its instruction runs on its own.
decode_here: {
  const uint32_t at = static_cast<uint32_t>(ip - 1);
  if (at - steps_first < steps_words) {
    const uint16_t kind = decode_step(vm, at);
    decoded_low = decoded.low;
    decoded_words = decoded.high - decoded.low;
    goto* labels[kind];
  }
  goto* labels[step_plain_first + (mem[at] & 255)];
}

#include "runtime/plain_instructions.inc"
#include "runtime/fused_steps.inc"

watchdog_look_now:
  if (kFast && vm.budget >= 0) {
    vm.budget -= interval;
    if (vm.budget <= 0) goto out_of_budget;
    interval = watch_interval();
  }
  jumps_to_watch = interval;
  SYNC();
  watchdog_look(p);
  NEXT();
out_of_budget:
  SYNC();
  fatal(p, "instruction budget exhausted");
fault_ip:
  SYNC();
  memory_fault(p, "instruction fetch", ip);
fault_stack:
  SYNC();
  stack_fault(p, sp < 0 ? "evaluation stack underflow" : "evaluation stack overflow");
fault_param:
  SYNC();
  stack_fault(p, "parameter taken from outside the evaluation stack");
fault_mem:
  SYNC();
  memory_fault(p, fault_kind, fault_addr);

#undef SYNC
#undef LOAD
#undef JUMP_TO
#undef LOOP_JUMP_TO
#undef NEXT
#undef NEXT_AT_SAFE_DEPTH
#undef OPND
#undef IN_DECODED_CODE
#undef SCHED_BARRIER
#undef BARRIER
#undef CODE_BARRIER
#undef CHECK_WORD
#undef STORE
#undef BYTE_INDEX
#undef HALF_INDEX
#undef LOCAL
#undef NEXT_PARAM
}

}  // namespace

void execute_process(Player& p) {
  Vm& vm = p.vm;
  const bool checked = p.settings.trace_instructions || p.debug;
  if (checked || (!vm.decoded.ready() && !prepare_decoded_code(vm, p.sched.area_start, p.sched.area_words)))
    run<Mode::checked>(p);
  else
    run<Mode::fast>(p);
}

bool step_instruction(Player& p) { return run<Mode::one_instruction>(p); }

}  // namespace ornqx
