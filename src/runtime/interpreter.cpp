// The bytecode interpreter: one indirect jump per instruction (computed
// goto), with ip, sp, id and the memory and stack bases kept in locals and
// written back around built-in calls, process switches and faults.
//
// Every access the bytecode makes is checked against the bounds of mem and
// of the evaluation stack with one unsigned compare. Division and remainder
// by zero give 0, and the most negative number divided by -1 gives itself
// (the hardware would trap on both).
#include "runtime/interpreter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/builtin.h"
#include "runtime/errors.h"
#include "runtime/opcodes.h"
#include "runtime/player.h"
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

inline int32_t div_safe(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a));  // INT_MIN / -1 stays INT_MIN
  return a / b;
}
inline int32_t rem_safe(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}
inline int32_t wrap_add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t wrap_sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t wrap_mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t shl32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (b & 31)); }
inline int32_t shr32(int32_t a, int32_t b) { return a >> (b & 31); }

// The arithmetic of add_values .. rem (codes 12-16) with a constant right
// operand, as those instructions compute it. A divisor that is a power of
// two divides by shifting, with the same rounding toward zero.
inline bool is_constant_arithmetic(int32_t code) { return code >= op_add_values && code <= op_rem; }
inline int32_t constant_arithmetic(int32_t code, int32_t a, int32_t k) {
  const bool power_of_two = k > 1 && (k & (k - 1)) == 0;
  switch (code) {
    case op_add_values: return wrap_add(a, k);
    case op_subtract: return wrap_sub(a, k);
    case op_mul: return wrap_mul(a, k);
    case op_quot:
      if (power_of_two) return (a + ((a >> 31) & (k - 1))) >> __builtin_ctz(static_cast<uint32_t>(k));
      return div_safe(a, k);
    default:
      if (power_of_two) {
        const int32_t r = a & (k - 1);
        return a < 0 && r != 0 ? r - k : r;
      }
      return rem_safe(a, k);
  }
}
inline bool is_comparison(int32_t code) { return code >= op_cmp_eq && code <= op_cmp_ge; }
inline bool compare(int32_t code, int32_t a, int32_t b) {
  switch (code) {
    case op_cmp_eq: return a == b;
    case op_cmp_ne: return a != b;
    case op_cmp_gt: return a > b;
    case op_cmp_lt: return a < b;
    case op_cmp_le: return a <= b;
    default: return a >= b;
  }
}

struct OpNames {
  const char* text[256] = {};
};
constexpr OpNames make_op_names() {
  OpNames t;
#define OP(code, name, operands) t.text[code] = #name;
#include "runtime/opcodes.def"
#undef OP
  return t;
}
constexpr OpNames kOpNames = make_op_names();

void trace_instruction(Player& p, int32_t ip, int32_t sp, int32_t id) {
  int32_t w = p.vm.valid_word(ip) ? p.vm.mem[ip] : 0;
  const char* name = kOpNames.text[w & 255];
  std::fprintf(stderr, "ip %d id %d sp %d top %d: %s\n", ip, id, sp, sp >= 0 && sp < kStackRoom ? p.vm.stack[sp] : 0,
               name ? name : "nop");
}

// A caller to resume must be a block of the process area: the interpreter
// addresses its locals without further checks.
void check_caller(Player& p, int32_t q) {
  if (q < p.vm.main_block || q > p.vm.process_area_end - p.vm.block_words) fatal(p, "resumed a caller that is not a process");
}

enum class Yield { leave, resume_caller };

// FRAME and FRAME(n): the running process yields; a function-kind process
// suspends its caller (whose stack segment is saved) and the caller yields
// in turn. Returns whether a caller waiting in this turn continues.
Yield do_frame(Player& p, bool percent) {
  Vm& vm = p.vm;
  int32_t b = vm.id;
  bool first = true;
  for (;;) {
    int64_t base = int64_t{word(p, int64_t{b} + slot::param_next)} - word(p, int64_t{b} + slot::param_count);
    if (base < 0 || base > kStackLimit) stack_fault(p, "bad frame base on FRAME");
    vm.sp = static_cast<int32_t>(base);
    if (first) vm.mem[b + slot::saved_ip] = vm.ip;
    first = false;
    word(p, int64_t{b} + slot::scan_id) = 0;
    word(p, int64_t{b} + slot::type_scan) = 0;
    vm.stack[vm.sp] = b;
    int32_t q = word(p, int64_t{b} + slot::caller_id);
    vm.id = q;
    if ((q & 1) == 0) {
      if (!percent) set_executed(p, vm.turn_process, 1);
      return Yield::leave;
    }
    check_caller(p, q);
    vm.ip = word(p, int64_t{q} + slot::saved_ip);
    if (word(p, int64_t{b} + slot::func_level) > 0) {
      word(p, int64_t{b} + slot::caller_id) = q + 1;  // detached
      int64_t qbase = int64_t{word(p, int64_t{q} + slot::param_next)} - word(p, int64_t{q} + slot::param_count);
      // The frame base is where the caller's parameters were when it was
      // created. In a later turn the caller's stack starts at the bottom of
      // that turn, which may lie below it: saving from the frame base would
      // lose the words in between (the caller would resume with a stale
      // top, and store through stale addresses), so save from the lower one.
      if (q == vm.turn_process) qbase = std::min<int64_t>(qbase, p.sched.turn_bottom);
      if (qbase < 0 || qbase > kStackLimit) stack_fault(p, "bad frame base on FRAME");
      save_stack_segment(p, q, static_cast<int32_t>(qbase), vm.sp);
      vm.sp = static_cast<int32_t>(qbase);
      set_status(p, q, status::sleeping);
      b = q;
      continue;
    }
    word(p, int64_t{b} + slot::caller_id) = 0;
    if (!percent) set_executed(p, b, 1);
    return Yield::resume_caller;
  }
}

// RETURN: the process ends; the value of its call is its id or v.
Yield do_return(Player& p, bool with_value, int32_t v) {
  Vm& vm = p.vm;
  int32_t b = vm.id;
  int64_t base = int64_t{word(p, int64_t{b} + slot::param_next)} - word(p, int64_t{b} + slot::param_count);
  if (base < 0 || base > kStackLimit) stack_fault(p, "bad frame base on RETURN");
  vm.sp = static_cast<int32_t>(base);
  vm.stack[vm.sp] = with_value ? v : b;
  int32_t q = word(p, int64_t{b} + slot::caller_id);
  remove_process(p, b);
  vm.id = q;
  if (q & 1) {
    check_caller(p, q);
    vm.ip = word(p, int64_t{q} + slot::saved_ip);
    return Yield::resume_caller;
  }
  if (q != 0 && with_value) update_stack_segment(p, q - 1, v);
  set_executed(p, vm.turn_process, 1);
  return Yield::leave;
}

// Checked runs trace instructions and count the instruction budget.
template <bool Checked>
void run(Player& p) {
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
  // Kept 64 bits wide so that indexing needs no sign extension.
  int64_t ip = vm.ip, sp = vm.sp, id = vm.id;
  // Taken jumps left before the watchdog's next look. Every turn starts a
  // new count: a stuck process is looked at all the same, since it never
  // leaves its turn.
  uint32_t jumps_to_watch = kWatchdogJumps;
  int32_t a, b, c, v;
  int64_t bi;
  const char* fault_kind = "word";
  int64_t fault_addr = 0;

  static const void* labels[256];
  static bool labels_ready = false;
  if (!labels_ready) {
    for (const void*& l : labels) l = &&op_nop;
#define OP(code, name, operands) labels[code] = &&op_##name;
#include "runtime/opcodes.def"
#undef OP
    labels_ready = true;
  }

#define SYNC() (vm.ip = static_cast<int32_t>(ip), vm.sp = static_cast<int32_t>(sp), vm.id = static_cast<int32_t>(id))
#define LOAD()                                              \
  do {                                                      \
    ip = vm.ip, sp = vm.sp, id = vm.id;                     \
    if (static_cast<uint64_t>(ip) >= code_limit) goto fault_ip; \
  } while (0)
#define JUMP_TO(t)                                            \
  do {                                                        \
    ip = (t);                                                 \
    if (static_cast<uint64_t>(ip) >= code_limit) goto fault_ip; \
  } while (0)
  // The jumps that close loops (each followed by NEXT) are counted for the
  // watchdog; its look is out of line, so such a jump costs one decrement
  // and a branch that is not taken.
#define LOOP_JUMP_TO(t)                                             \
  do {                                                              \
    JUMP_TO(t);                                                     \
    if (--jumps_to_watch == 0) [[unlikely]] goto watchdog_look_now; \
  } while (0)
#define NEXT()                                                      \
  do {                                                              \
    if (static_cast<uint64_t>(sp) > kStackLimit) goto fault_stack;  \
    if (Checked) {                                                  \
      if (p.settings.trace_instructions) trace_instruction(p, static_cast<int32_t>(ip), static_cast<int32_t>(sp), static_cast<int32_t>(id)); \
      if (vm.budget >= 0 && vm.budget-- == 0) goto out_of_budget;   \
      if (p.debug) {                                                \
        SYNC();                                                     \
        p.debug->instruction(p);                                    \
      }                                                             \
    }                                                               \
    {                                                               \
      goto* labels[mem[ip++] & 255];                                \
    }                                                               \
  } while (0)
#define OPND() (mem[ip++])
#define BARRIER(addr)                                                                  \
  do {                                                                                 \
    uint32_t off_ = static_cast<uint32_t>(addr) - watch_start;                         \
    if (off_ < watch_words && (watched[off_ >> 6] >> (off_ & 63) & 1)) [[unlikely]]    \
      write_barrier_hit(p, static_cast<uint32_t>(addr));                               \
  } while (0)
#define CHECK_WORD(x)                                                                            \
  do {                                                                                           \
    if (static_cast<uint32_t>(x) >= mem_words) { fault_kind = "word"; fault_addr = (x); goto fault_mem; } \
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
    if (static_cast<uint64_t>(bi) >= mem_bytes) { fault_kind = "byte"; fault_addr = bi; goto fault_mem; } \
  } while (0)
#define HALF_INDEX(addr, index)                                                                          \
  do {                                                                                                   \
    bi = static_cast<int64_t>(addr) * 2 + (index);                                                       \
    if (static_cast<uint64_t>(bi) >= mem_bytes / 2) { fault_kind = "16-bit"; fault_addr = bi; goto fault_mem; } \
  } while (0)
#define LOCAL(k) mem[static_cast<uint32_t>(id) + static_cast<uint32_t>(k)]
#define NEXT_PARAM(out)                                                        \
  do {                                                                         \
    int32_t& cursor = mem[id + slot::param_next];                              \
    if (static_cast<uint32_t>(cursor) > kStackLimit) goto fault_param;         \
    (out) = stack[cursor++];                                                    \
  } while (0)

  if (static_cast<uint64_t>(ip) >= code_limit) goto fault_ip;
  NEXT();

op_nop:
  NEXT();
op_push_const:
  // The frequent sequences that start here run as one step when nothing in
  // them can fault (every address inside mem, the stack deep enough): each
  // leaves mem, the stack (above its top too), ip and sp exactly as its
  // instructions one by one would. Runs that trace or count instructions
  // take them one by one.
  if constexpr (!Checked) {
    const int32_t k = mem[ip], next = mem[ip + 1] & 255;
    // push_const k; arithmetic: k is the right operand.
    if (is_constant_arithmetic(next) && sp + 1 <= kStackLimit) {
      stack[sp + 1] = k;
      stack[sp] = constant_arithmetic(next, stack[sp], k);
      ip += 2;
      NEXT();
    }
    // push_const g; load_global g: the address of a global and its value,
    // and with add_const d; store_pop after them, g += d.
    if (next == op_load_global && mem[ip + 2] == k && static_cast<uint32_t>(k) < mem_words && sp + 2 <= kStackLimit) {
      if ((mem[ip + 3] & 255) == op_add_const && (mem[ip + 5] & 255) == op_store_pop) {
        v = wrap_add(mem[k], mem[ip + 4]);
        stack[sp + 1] = k, stack[sp + 2] = v;
        mem[k] = v;
        BARRIER(k);
        ip += 6;
        NEXT();
      }
      stack[sp + 1] = k, stack[sp + 2] = mem[k];
      sp += 2;
      ip += 3;
      NEXT();
    }
  }
  stack[++sp] = OPND();
  NEXT();
op_store:
  a = stack[sp - 1];
  v = stack[sp];
  STORE(a, v);
  stack[--sp] = v;
  NEXT();
#define BINARY(name, expr)       \
  op_##name:                     \
  a = stack[sp - 1];              \
  b = stack[sp];                  \
  stack[--sp] = (expr);           \
  NEXT();
  BINARY(bit_or, a | b)
  BINARY(bit_xor, a ^ b)
  BINARY(bit_and, a & b)
  // A comparison followed by jump_false (the shape of every loop and if)
  // branches at once, saving one dispatch; the result is the same.
#define COMPARE(name, expr)                   \
  op_##name:                                  \
  a = stack[sp - 1];                           \
  b = stack[sp];                               \
  if ((mem[ip] & 255) == op_jump_false) {     \
    c = mem[ip + 1];                          \
    sp -= 2;                                  \
    ip += 2;                                  \
    if (!(expr)) LOOP_JUMP_TO(c);             \
    NEXT();                                   \
  }                                           \
  stack[--sp] = (expr);                        \
  NEXT();
  COMPARE(cmp_eq, a == b)
  COMPARE(cmp_ne, a != b)
  COMPARE(cmp_gt, a > b)
  COMPARE(cmp_lt, a < b)
  COMPARE(cmp_le, a <= b)
  COMPARE(cmp_ge, a >= b)
#undef COMPARE
op_add_values:
  // add_values; store_pop: the sum stored where the address below it points.
  if constexpr (!Checked) {
    if ((mem[ip] & 255) == op_store_pop && sp >= 3 && static_cast<uint32_t>(stack[sp - 2]) < mem_words) {
      a = stack[sp - 2];
      v = wrap_add(stack[sp - 1], stack[sp]);
      stack[sp - 1] = v;
      mem[a] = v;
      BARRIER(a);
      sp -= 3;
      ip += 1;
      NEXT();
    }
  }
  a = stack[sp - 1];
  b = stack[sp];
  stack[--sp] = wrap_add(a, b);
  NEXT();
  BINARY(subtract, wrap_sub(a, b))
  BINARY(mul, wrap_mul(a, b))
  BINARY(quot, div_safe(a, b))
  BINARY(rem, rem_safe(a, b))
  BINARY(shr, shr32(a, b))
  BINARY(shl, shl32(a, b))
#undef BINARY
op_neg:
  stack[sp] = wrap_sub(0, stack[sp]);
  NEXT();
op_load_word:
  a = stack[sp];
  CHECK_WORD(a);
  stack[sp] = mem[a];
  NEXT();
op_bit_not:
  stack[sp] = ~stack[sp];
  NEXT();
op_add_id:
  stack[sp] = wrap_add(stack[sp], static_cast<int32_t>(id));
  NEXT();
op_push_id:
  stack[++sp] = static_cast<int32_t>(id);
  NEXT();
op_check_skip:
  ip++;
  NEXT();
op_jump:
  LOOP_JUMP_TO(mem[ip]);
  NEXT();
op_jump_false:
  a = OPND();
  if ((stack[sp--] & 1) == 0) LOOP_JUMP_TO(a);
  NEXT();
op_call_builtin:
op_call_builtin_drop: {
  int32_t w = mem[ip - 1];
  int k = OPND() & 255;
  SYNC();
  call_builtin(p, k);
  LOAD();
  if ((w & 255) == op_call_builtin_drop && k < kBuiltinCount) sp--;
  NEXT();
}
op_call_process:
  a = OPND();
  SYNC();
  call_process(p, a);
  LOAD();
  NEXT();
op_return:
  SYNC();
  if (do_return(p, false, 0) == Yield::leave) return;
  LOAD();
  NEXT();
op_return_value:
  v = stack[sp--];
  SYNC();
  if (do_return(p, true, v) == Yield::leave) return;
  LOAD();
  NEXT();
op_pop:
  sp--;
  NEXT();
op_frame:
  SYNC();
  if (do_frame(p, false) == Yield::leave) return;
  LOAD();
  NEXT();
op_frame_n: {
  int32_t n = stack[sp--];
  int32_t& fp = LOCAL(slot::frame_percent);
  fp = wrap_add(fp, n);
  if (fp > 99) {
    fp -= 100;
    LOCAL(slot::executed) = 1;
  }
  SYNC();
  sched_touch(p, static_cast<int32_t>(id));
  if (do_frame(p, true) == Yield::leave) return;
  LOAD();
  NEXT();
}
op_param_count:
  a = OPND();
  LOCAL(slot::param_count) = a;
  LOCAL(slot::param_next) = wrap_add(wrap_sub(static_cast<int32_t>(sp), a), 1);
  NEXT();
op_param_to_address:
  a = stack[sp--];
  NEXT_PARAM(v);
  STORE(a, v);
  NEXT();
op_process_type:
  LOCAL(slot::process_type) = OPND();
  vm.private_cursor = vm.header[header::public_len];
  NEXT();
op_init_private: {
  int32_t end = OPND();
  if (end < ip || static_cast<uint32_t>(end) > code_limit) goto fault_ip;
  int64_t dest = int64_t{id} + vm.private_cursor;
  int64_t count = end - ip;
  if (dest < 0 || static_cast<uint64_t>(dest + count) > mem_words) {
    fault_kind = "word";
    fault_addr = dest + count;
    goto fault_mem;
  }
  for (int64_t k = 0; k < count; k++) mem[dest + k] = mem[ip + k];
  SYNC();
  sched_bulk_write(p, dest, count);
  vm.private_cursor = static_cast<int32_t>(vm.private_cursor + count);
  JUMP_TO(end);
  NEXT();
}
op_case_eq:
  a = OPND();
  if (stack[sp - 1] != stack[sp]) JUMP_TO(a);
  sp--;
  NEXT();
op_case_range:
  a = OPND();
  v = stack[sp - 2];
  if (v < stack[sp - 1] || v > stack[sp]) JUMP_TO(a);
  sp -= 2;
  NEXT();
#define INCDEC(name, delta, pre)    \
  op_##name:                        \
  a = stack[sp];                     \
  CHECK_WORD(a);                    \
  v = mem[a];                       \
  mem[a] = wrap_add(v, delta);      \
  BARRIER(a); \
  stack[sp] = pre ? mem[a] : v;      \
  NEXT();
  INCDEC(pre_inc, 1, true)
  INCDEC(post_inc, 1, false)
  INCDEC(pre_dec, -1, true)
  INCDEC(post_dec, -1, false)
#undef INCDEC
#define ASSIGN(name, expr)         \
  op_##name:                       \
  a = stack[sp - 1];                \
  b = stack[sp];                    \
  CHECK_WORD(a);                   \
  c = mem[a];                      \
  mem[a] = (expr);                 \
  BARRIER(a); \
  stack[--sp] = mem[a];             \
  NEXT();
  ASSIGN(add_assign, wrap_add(c, b))
  ASSIGN(subtract_assign, wrap_sub(c, b))
  ASSIGN(mul_assign, wrap_mul(c, b))
  ASSIGN(quot_assign, div_safe(c, b))
  ASSIGN(rem_assign, rem_safe(c, b))
  ASSIGN(and_assign, c & b)
  ASSIGN(or_assign, c | b)
  ASSIGN(xor_assign, c ^ b)
  ASSIGN(shr_assign, shr32(c, b))
  ASSIGN(shl_assign, shl32(c, b))
#undef ASSIGN
op_skip_private:
  vm.private_cursor = wrap_add(vm.private_cursor, OPND());
  NEXT();
op_clone:
  a = OPND();
  SYNC();
  clone_process(p, static_cast<int32_t>(ip));
  JUMP_TO(a);
  NEXT();
op_push_const2:
  stack[sp + 1] = mem[ip];
  stack[sp + 2] = mem[ip + 1];
  sp += 2;
  ip += 2;
  NEXT();
op_push_const3:
  stack[sp + 1] = mem[ip];
  stack[sp + 2] = mem[ip + 1];
  stack[sp + 3] = mem[ip + 2];
  sp += 3;
  ip += 3;
  NEXT();
op_push_const4:
  stack[sp + 1] = mem[ip];
  stack[sp + 2] = mem[ip + 1];
  stack[sp + 3] = mem[ip + 2];
  stack[sp + 4] = mem[ip + 3];
  sp += 4;
  ip += 4;
  NEXT();
op_store_pop:
  a = stack[sp - 1];
  v = stack[sp];
  STORE(a, v);
  sp -= 2;
  NEXT();
op_local_address:
  stack[++sp] = wrap_add(static_cast<int32_t>(id), OPND());
  NEXT();
op_load_global:
  a = OPND();
  if constexpr (!Checked) {
    // load_global g; push_const k; then a comparison and jump_false (the
    // test of a loop or an if), or arithmetic with k.
    const int32_t next = mem[ip] & 255, then = mem[ip + 2] & 255;
    if (next == op_push_const && static_cast<uint32_t>(a) < mem_words && sp + 2 <= kStackLimit) {
      const int32_t value = mem[a], k = mem[ip + 1];
      if (is_comparison(then) && (mem[ip + 3] & 255) == op_jump_false) {
        stack[sp + 1] = value, stack[sp + 2] = k;
        c = mem[ip + 4];
        ip += 5;
        if (!compare(then, value, k)) LOOP_JUMP_TO(c);
        NEXT();
      }
      if (is_constant_arithmetic(then)) {
        stack[sp + 2] = k;
        stack[++sp] = constant_arithmetic(then, value, k);
        ip += 3;
        NEXT();
      }
    }
  }
  CHECK_WORD(a);
  stack[++sp] = mem[a];
  NEXT();
op_load_local_at:
  a = wrap_add(static_cast<int32_t>(id), stack[sp]);
  CHECK_WORD(a);
  stack[sp] = mem[a];
  NEXT();
op_load_local:
  a = wrap_add(static_cast<int32_t>(id), OPND());
  CHECK_WORD(a);
  stack[++sp] = mem[a];
  NEXT();
op_param_to_local:
  a = wrap_add(static_cast<int32_t>(id), OPND());
  NEXT_PARAM(v);
  STORE(a, v);
  NEXT();
op_load_indexed:
  a = wrap_add(stack[sp - 1], stack[sp]);
  CHECK_WORD(a);
  stack[--sp] = mem[a];
  NEXT();
op_add_const:
  stack[sp] = wrap_add(stack[sp], OPND());
  NEXT();
op_load_field:
  a = wrap_add(stack[sp], OPND());
  CHECK_WORD(a);
  stack[sp] = mem[a];
  NEXT();
op_mul_const:
  stack[sp] = wrap_mul(stack[sp], OPND());
  NEXT();
op_add_scaled:
  a = OPND();
  stack[sp - 1] = wrap_add(stack[sp - 1], wrap_mul(stack[sp], a));
  sp--;
  NEXT();
op_store_const_pop:
  v = OPND();
  a = stack[sp--];
  STORE(a, v);
  NEXT();
op_subtract_const:
  stack[sp] = wrap_sub(stack[sp], OPND());
  NEXT();
op_quot_const:
  stack[sp] = div_safe(stack[sp], OPND());
  NEXT();

  // Bytes: (word address, index) pairs over memb.
op_byte_load:
  BYTE_INDEX(stack[sp - 1], stack[sp]);
  stack[--sp] = memb[bi];
  NEXT();
op_byte_store:
  BYTE_INDEX(stack[sp - 2], stack[sp - 1]);
  v = stack[sp] & 255;
  memb[bi] = static_cast<uint8_t>(v);
  BARRIER(bi >> 2);
  sp -= 2;
  stack[sp] = v;
  NEXT();
#define BYTE_STEP(name, delta, pre)                              \
  op_##name:                                                     \
  BYTE_INDEX(stack[sp - 1], stack[sp]);                            \
  v = memb[bi];                                                  \
  memb[bi] = static_cast<uint8_t>(v + (delta));                  \
  BARRIER(bi >> 2);                \
  stack[--sp] = pre ? memb[bi] : v;                               \
  NEXT();
  BYTE_STEP(byte_pre_inc, 1, true)
  BYTE_STEP(byte_post_inc, 1, false)
  BYTE_STEP(byte_pre_dec, -1, true)
  BYTE_STEP(byte_post_dec, -1, false)
#undef BYTE_STEP
#define BYTE_ASSIGN(name, expr)                                  \
  op_##name:                                                     \
  BYTE_INDEX(stack[sp - 2], stack[sp - 1]);                        \
  c = memb[bi];                                                  \
  b = stack[sp] & 255;                                            \
  memb[bi] = static_cast<uint8_t>(expr);                         \
  BARRIER(bi >> 2);                \
  sp -= 2;                                                       \
  stack[sp] = memb[bi];                                           \
  NEXT();
  BYTE_ASSIGN(byte_add_assign, c + b)
  BYTE_ASSIGN(byte_subtract_assign, c - b)
  BYTE_ASSIGN(byte_mul_assign, c * b)
  BYTE_ASSIGN(byte_quot_assign, b ? c / b : 0)
  BYTE_ASSIGN(byte_rem_assign, b ? c % b : 0)
  BYTE_ASSIGN(byte_and_assign, c & b)
  BYTE_ASSIGN(byte_or_assign, c | b)
  BYTE_ASSIGN(byte_xor_assign, c ^ b)
  BYTE_ASSIGN(byte_shr_assign, static_cast<uint32_t>(c) >> (b & 31))
  BYTE_ASSIGN(byte_shl_assign, static_cast<uint32_t>(c) << (b & 31))
#undef BYTE_ASSIGN
op_byte_param:
  BYTE_INDEX(stack[sp - 1], stack[sp]);
  sp -= 2;
  NEXT_PARAM(v);
  if (v < 0 || v > 255) {
    if (vm.is_string_address(v) && static_cast<uint32_t>(v) < mem_words)
      v = memb[static_cast<uint64_t>(v) * 4];
    else
      v &= 255;
  }
  memb[bi] = static_cast<uint8_t>(v);
  BARRIER(bi >> 2);
  NEXT();

  // 16-bit halves over the same storage.

op_word_load:
  HALF_INDEX(stack[sp - 1], stack[sp]);
  stack[--sp] = load16(memb, bi);
  NEXT();
op_word_store:
  HALF_INDEX(stack[sp - 2], stack[sp - 1]);
  v = stack[sp] & 0xFFFF;
  store16(memb, bi, static_cast<uint16_t>(v));
  BARRIER(bi >> 1);
  sp -= 2;
  stack[sp] = v;
  NEXT();
#define HALF_STEP(name, delta, pre)                              \
  op_##name:                                                     \
  HALF_INDEX(stack[sp - 1], stack[sp]);                            \
  v = load16(memb, bi);                                                  \
  store16(memb, bi, static_cast<uint16_t>(v + (delta)));                 \
  BARRIER(bi >> 1);                \
  stack[--sp] = pre ? load16(memb, bi) : v;                               \
  NEXT();
  HALF_STEP(word_pre_inc, 1, true)
  HALF_STEP(word_post_inc, 1, false)
  HALF_STEP(word_pre_dec, -1, true)
  HALF_STEP(word_post_dec, -1, false)
#undef HALF_STEP
#define HALF_ASSIGN(name, expr)                                  \
  op_##name:                                                     \
  HALF_INDEX(stack[sp - 2], stack[sp - 1]);                        \
  c = load16(memb, bi);                                                  \
  b = stack[sp] & 0xFFFF;                                         \
  store16(memb, bi, static_cast<uint16_t>(expr));                        \
  BARRIER(bi >> 1);                \
  sp -= 2;                                                       \
  stack[sp] = load16(memb, bi);                                           \
  NEXT();
  HALF_ASSIGN(word_add_assign, c + b)
  HALF_ASSIGN(word_subtract_assign, c - b)
  HALF_ASSIGN(word_mul_assign, static_cast<uint32_t>(c) * static_cast<uint32_t>(b))
  HALF_ASSIGN(word_quot_assign, b ? c / b : 0)
  HALF_ASSIGN(word_rem_assign, b ? c % b : 0)
  HALF_ASSIGN(word_and_assign, c & b)
  HALF_ASSIGN(word_or_assign, c | b)
  HALF_ASSIGN(word_xor_assign, c ^ b)
  HALF_ASSIGN(word_shr_assign, static_cast<uint32_t>(c) >> (b & 31))
  HALF_ASSIGN(word_shl_assign, static_cast<uint32_t>(c) << (b & 31))
#undef HALF_ASSIGN
op_word_param:
  HALF_INDEX(stack[sp - 1], stack[sp]);
  sp -= 2;
  NEXT_PARAM(v);
  if (v < 0 || v > 255) {
    if (vm.is_string_address(v) && static_cast<uint32_t>(v) < mem_words)
      v = load16(memb, static_cast<uint64_t>(v) * 2);
    else
      v &= 0xFFFF;
  }
  store16(memb, bi, static_cast<uint16_t>(v));
  BARRIER(bi >> 1);
  NEXT();

  // Strings are handled out of line.
op_string_assign:
op_string_prepare_char:
op_string_append:
op_string_concat:
op_string_cut:
op_string_cut_assign:
op_string_length:
op_string_eq:
op_string_ne:
op_string_gt:
op_string_lt:
op_string_le:
op_string_ge:
op_string_param:
  SYNC();
  exec_string_instruction(p, mem[ip - 1] & 255);
  LOAD();
  NEXT();

watchdog_look_now:
  jumps_to_watch = kWatchdogJumps;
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
#undef OPND
#undef BARRIER
#undef CHECK_WORD
#undef STORE
#undef BYTE_INDEX
#undef HALF_INDEX
#undef LOCAL
#undef NEXT_PARAM
}

}  // namespace

void execute_process(Player& p) {
  if (p.settings.trace_instructions || p.vm.budget >= 0 || p.debug)
    run<true>(p);
  else
    run<false>(p);
}

}  // namespace ornqx
