// Process switches of the interpreter: a process yielding at FRAME (and
// the callers it suspends), ending at RETURN, and the instruction trace.
#include "runtime/process_switch.h"

#include <algorithm>
#include <cstdio>

#include "runtime/errors.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {

namespace {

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

}  // namespace

void trace_instruction(Player& p, int32_t ip, int32_t sp, int32_t id) {
  int32_t w = p.vm.valid_word(ip) ? p.vm.mem[ip] : 0;
  const char* name = kOpNames.text[w & 255];
  std::fprintf(stderr, "ip %d id %d sp %d top %d: %s\n", ip, id, sp, sp >= 0 && sp < kStackRoom ? p.vm.stack[sp] : 0,
               name ? name : "nop");
}

namespace {

// A caller to resume must be a block of the process area: the interpreter
// addresses its locals without further checks.
void check_caller(Player& p, int32_t q) {
  if (q < p.vm.main_block || q > p.vm.process_area_end - p.vm.block_words) fatal(p, "resumed a caller that is not a process");
  // One between blocks writes its slots over parts of two of them.
  if (!is_block_start(p, q)) [[unlikely]] copies_missed_writes(p);
}

// FRAME and FRAME(n): the running process yields; a function-kind process
// suspends its caller (whose stack segment is saved) and the caller yields
// in turn. Returns whether a caller waiting in this turn continues.
}  // namespace

Yield yield_frame(Player& p, bool percent) {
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

Yield end_process(Player& p, bool with_value, int32_t v) {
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

}  // namespace ornqx
