// Decoding the code into steps: which fused step, if any, starts at an
// address, and forgetting steps whose words were written.
//
// A fused step is chosen only when its words are all inside the kept part
// of mem and its constant addresses and jump targets are inside mem, so
// that running it can fault only where the interpreter checks at run time
// (the stack depth, an address taken from the stack or a local); there it
// runs its first instruction on its own instead, which faults exactly as
// before.
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "runtime/decoded_code.h"
#include "runtime/layout.h"
#include "runtime/opcodes.h"
#include "runtime/vm.h"

namespace ornqx {

namespace {

struct OperandCounts {
  uint8_t count[256] = {};
};
constexpr OperandCounts make_operand_counts() {
  OperandCounts t;
#define OP(code, name, operands) t.count[code] = operands;
#include "runtime/opcodes.def"
#undef OP
  return t;
}
constexpr OperandCounts kOperandCounts = make_operand_counts();

// The instructions that follow an address, as far as a fused step can reach.
struct Sequence {
  static constexpr int kMost = 8;
  int count = 0;
  int32_t code[kMost] = {};
  int32_t operand[kMost] = {};
  uint32_t at[kMost + 1] = {};  // at[i]: word of instruction i; at[count]: the word after the last
};

Sequence read_sequence(const Vm& vm, const DecodedCode& dc, uint32_t start) {
  Sequence s;
  uint32_t w = start;
  while (s.count < Sequence::kMost) {
    if (w >= dc.end) break;
    const int32_t code = vm.mem[w] & 255;
    if (code == op_init_private) break;  // its length is in its operand
    const uint32_t next = w + 1 + kOperandCounts.count[code];
    if (next > dc.end || next - start > kLongestStepWords) break;
    s.code[s.count] = code;
    s.operand[s.count] = kOperandCounts.count[code] ? vm.mem[w + 1] : 0;
    s.at[s.count] = w;
    s.at[++s.count] = next;
    w = next;
  }
  return s;
}

int comparison_index(int32_t code) { return code >= op_cmp_eq && code <= op_cmp_ge ? code - op_cmp_eq : -1; }

// The operations with a constant right operand: push_const k; OP, or the
// immediate forms. Gives the index in ORNQX_CONSTANT_OPERATIONS, -1 when none.
int constant_operation_index(int32_t code) {
  switch (code) {
    case op_add_values: return 0;
    case op_subtract: return 1;
    case op_mul: return 2;
    case op_quot: return 3;
    case op_rem: return 4;
    case op_bit_and: return 5;
    case op_bit_or: return 6;
    case op_bit_xor: return 7;
    case op_shl: return 8;
    case op_shr: return 9;
    default: return -1;
  }
}
int immediate_operation_index(int32_t code) {
  switch (code) {
    case op_add_const: return 0;
    case op_subtract_const: return 1;
    case op_mul_const: return 2;
    case op_quot_const: return 3;
    default: return -1;
  }
}
constexpr int32_t kOperationCodes[] = {op_add_values, op_subtract, op_mul, op_quot, op_rem,
                                       op_bit_and,    op_bit_or,   op_bit_xor, op_shl, op_shr};

// The assignment that does what an operation does (add_values: add_assign ...).
constexpr int32_t kAssignmentOfOperation[] = {op_add_assign, op_subtract_assign, op_mul_assign, op_quot_assign,
                                              op_rem_assign, op_and_assign,      op_or_assign,  op_xor_assign,
                                              op_shl_assign, op_shr_assign};

int assignment_index(int32_t code) { return code >= op_add_assign && code <= op_shl_assign ? code - op_add_assign : -1; }

bool inside_mem(const Vm& vm, int32_t a) { return static_cast<uint32_t>(a) < vm.mem_words; }
// A constant address that a fused step may store into without the
// scheduler's barrier: inside mem, outside the words it watches.
bool storable(const Vm& vm, int32_t a) {
  return inside_mem(vm, a) && static_cast<uint32_t>(a) - vm.decoded.watched_start >= vm.decoded.watched_words;
}

constexpr uint16_t kCompareKinds[6][3] = {
#define X(cmp) {step_global_##cmp##_const_jump, step_local_##cmp##_const_jump, step_##cmp##_jump},
    ORNQX_COMPARISONS(X)
#undef X
};
constexpr uint16_t kCountAndCompareKinds[6][2] = {
#define X(cmp) {step_global_add_const_store_##cmp##_const_jump, step_global_step_pop_##cmp##_const_jump},
    ORNQX_COMPARISONS(X)
#undef X
};
constexpr uint16_t kOperationKinds[10][2] = {
#define X(op) {step_global_##op##_const, step_local_##op##_const},
    ORNQX_CONSTANT_OPERATIONS(X)
#undef X
};
constexpr uint16_t kImmediateKinds[4][2] = {
#define X(op) {step_global_##op##_immediate, step_local_##op##_immediate},
    ORNQX_IMMEDIATE_OPERATIONS(X)
#undef X
};
constexpr uint16_t kAccumulateKinds[10][2] = {
#define X(op) {step_global_add_##op##_const_store, step_global_add_assign_##op##_const_pop},
    ORNQX_CONSTANT_OPERATIONS(X)
#undef X
};
constexpr uint16_t kAccumulateImmediateKinds[4][2] = {
#define X(op) {step_global_add_##op##_immediate_store, step_global_add_assign_##op##_immediate_pop},
    ORNQX_IMMEDIATE_OPERATIONS(X)
#undef X
};
// The kind of a step that adds (h op k) into g: by storing the sum
// (`store` = 0) or by add_assign (1); with k pushed (3 instructions) or
// an immediate form.
uint16_t accumulate_kind(int operation, int taken, int store) {
  return taken == 3 ? kAccumulateKinds[operation][store] : kAccumulateImmediateKinds[operation][store];
}

constexpr uint16_t kAssignmentKinds[10] = {
#define X(assign) step_##assign##_pop,
    ORNQX_ASSIGNMENTS(X)
#undef X
};

// A value with a constant operation at instruction i: load_global g /
// load_local l, then push_const k; OP (3 instructions) or an immediate
// form (2). Fills the step (a = g or l, b = k, inner = OP) and gives the
// instructions it takes.
int constant_operation_at(const Vm& vm, const Sequence& s, int i, DecodedStep& step, int& operation, bool& global) {
  if (i >= s.count) return 0;
  global = s.code[i] == op_load_global;
  if (!global && s.code[i] != op_load_local) return 0;
  if (global && !inside_mem(vm, s.operand[i])) return 0;
  int taken = 0;
  if (i + 2 < s.count && s.code[i + 1] == op_push_const && (operation = constant_operation_index(s.code[i + 2])) >= 0)
    taken = 3;
  else if (i + 1 < s.count && (operation = immediate_operation_index(s.code[i + 1])) >= 0)
    taken = 2;
  else
    return 0;
  const int32_t k = s.operand[i + 1];
  if ((operation == 3 || operation == 4) && k == 0) return 0;  // by zero: left to the instruction itself
  step.a = s.operand[i];
  step.b = k;
  step.inner = static_cast<uint8_t>(kOperationCodes[operation]);
  if (operation == 3 || operation == 4) step.divisor = ConstantDivisor::of(k);
  return taken;
}

// The test of a loop at instruction i: load_global h; push_const n; CMP;
// jump_false t. Fills the step (d = h, e = n, f = t) and gives the index of
// CMP in ORNQX_COMPARISONS, -1 when there is none.
int test_after(const Vm& vm, const Sequence& s, int i, DecodedStep& step) {
  if (i + 3 >= s.count || s.code[i] != op_load_global || !inside_mem(vm, s.operand[i]) ||
      s.code[i + 1] != op_push_const || comparison_index(s.code[i + 2]) < 0 || s.code[i + 3] != op_jump_false ||
      !inside_mem(vm, s.operand[i + 3]))
    return -1;
  step.d = s.operand[i];
  step.e = s.operand[i + 1];
  step.f = s.operand[i + 3];
  return comparison_index(s.code[i + 2]);
}

// The step takes the words of the sequence's first n instructions.
bool covers(const Sequence& s, DecodedStep& step, int n) {
  step.words = static_cast<uint8_t>(s.at[n] - s.at[0]);
  return true;
}

// Whether word a lies outside the first n instructions of the sequence: a
// step may store only there, since it has read its own words already.
bool outside_step(const Sequence& s, int32_t a, int n) {
  return static_cast<uint32_t>(a) - s.at[0] >= s.at[n] - s.at[0];
}

// A test and its jump: VALUE; push_const k; CMP; jump_false t.
uint16_t match_test_and_jump(const Vm& vm, const Sequence& s, DecodedStep& step) {
  const int32_t* code = s.code;
  const int32_t* operand = s.operand;
  if (s.count < 4 || (code[0] != op_load_global && code[0] != op_load_local) || code[1] != op_push_const ||
      comparison_index(code[2]) < 0 || code[3] != op_jump_false || !inside_mem(vm, operand[3]))
    return step_undecoded;
  const bool global = code[0] == op_load_global;
  if (global && !inside_mem(vm, operand[0])) return step_undecoded;
  step.a = operand[0], step.b = operand[1], step.c = operand[3];
  covers(s, step, 4);
  return kCompareKinds[comparison_index(code[2])][global ? 0 : 1];
}

// g op= (h op k): push_const g; load_global h; push_const k; OP; ASSIGN; pop.
uint16_t match_global_assign_operation(const Vm& vm, const Sequence& s, DecodedStep& step) {
  const int32_t* code = s.code;
  const int32_t* operand = s.operand;
  if (code[0] != op_push_const || !storable(vm, operand[0])) return step_undecoded;
  DecodedStep inner;
  int operation = 0;
  bool global = false;
  const int taken = constant_operation_at(vm, s, 1, inner, operation, global);
  const int n = 1 + taken;
  if (!taken || !global || n + 1 >= s.count || assignment_index(code[n]) < 0 || code[n + 1] != op_pop ||
      !outside_step(s, operand[0], n + 2))
    return step_undecoded;
  step = inner;
  step.c = operand[0];
  step.d = code[n];
  covers(s, step, n + 2);
  if (code[n] == op_add_assign) return accumulate_kind(operation, taken, 1);
  return taken == 3 ? step_global_assign_constant_operation_pop : step_global_assign_immediate_operation_pop;
}

// g = g OP2 (h op k): push_const g; load_global g; load_global h;
// push_const k; OP; OP2; store_pop.
uint16_t match_global_update_operation(const Vm& vm, const Sequence& s, DecodedStep& step) {
  const int32_t* code = s.code;
  const int32_t* operand = s.operand;
  if (code[0] != op_push_const || !storable(vm, operand[0]) || code[1] != op_load_global || operand[1] != operand[0])
    return step_undecoded;
  DecodedStep inner;
  int operation = 0;
  bool global = false;
  const int taken = constant_operation_at(vm, s, 2, inner, operation, global);
  const int n = 2 + taken;
  if (!taken || !global || n + 1 >= s.count || constant_operation_index(code[n]) < 0 || code[n + 1] != op_store_pop)
    return step_undecoded;
  step = inner;
  step.c = operand[0];
  step.d = kAssignmentOfOperation[constant_operation_index(code[n])];
  covers(s, step, n + 2);
  if (code[n] == op_add_values) return accumulate_kind(operation, taken, 0);
  return taken == 3 ? step_global_update_constant_operation_store : step_global_update_immediate_operation_store;
}

// VALUE op k.
uint16_t match_value_operation(const Vm& vm, const Sequence& s, DecodedStep& step) {
  int operation = 0;
  bool global = false;
  if (const int taken = constant_operation_at(vm, s, 0, step, operation, global)) {
    covers(s, step, taken);
    return taken == 3 ? kOperationKinds[operation][global ? 0 : 1] : kImmediateKinds[operation][global ? 0 : 1];
  }
  step = DecodedStep{};
  return step_undecoded;
}

// Statements on one global g, from its address pushed first: g += k (with
// the loop's test after it), g's value, g++ and the like, g = k.
uint16_t match_global_statement(const Vm& vm, const Sequence& s, DecodedStep& step) {
  const int32_t* code = s.code;
  const int32_t* operand = s.operand;
  if (code[0] != op_push_const || !inside_mem(vm, operand[0])) return step_undecoded;
  const int32_t g = operand[0];
  const bool store = storable(vm, g);
  step.a = g;
  // g += k: push_const g; load_global g; add_const k (or subtract_const k); store_pop.
  if (store && s.count >= 4 && code[1] == op_load_global && operand[1] == g &&
      (code[2] == op_add_const || code[2] == op_subtract_const) && code[3] == op_store_pop) {
    step.b = code[2] == op_add_const ? operand[2] : wrap_sub(0, operand[2]);
    if (const int cmp = test_after(vm, s, 4, step); cmp >= 0 && outside_step(s, g, 8)) {
      covers(s, step, 8);
      return kCountAndCompareKinds[cmp][0];
    }
    covers(s, step, 4);
    return step_global_add_const_store;
  }
  if (code[1] == op_load_global && operand[1] == g) {
    covers(s, step, 2);
    return step_global_address_value;
  }
  // g++ and the like as a statement: push_const g; pre_inc; pop. The store
  // comes before the pop: g must not be a word of the step.
  if (store && s.count >= 3 && code[1] >= op_pre_inc && code[1] <= op_post_dec && code[2] == op_pop &&
      outside_step(s, g, 3)) {
    step.b = code[1] == op_pre_inc || code[1] == op_post_inc ? 1 : -1;
    step.c = code[1] == op_pre_inc || code[1] == op_pre_dec;
    if (const int cmp = test_after(vm, s, 3, step); cmp >= 0 && outside_step(s, g, 7)) {
      covers(s, step, 7);
      return kCountAndCompareKinds[cmp][1];
    }
    covers(s, step, 3);
    return step_global_step_pop;
  }
  if (store && code[1] == op_store_const_pop) {
    step.b = operand[1];
    covers(s, step, 2);
    return step_global_store_const;
  }
  step = DecodedStep{};
  return step_undecoded;
}

// Pairs of instructions: a local's value from its address, a comparison
// and its jump, an addition or subtraction stored, an assignment dropped.
uint16_t match_pair(const Vm& vm, const Sequence& s, DecodedStep& step) {
  const int32_t* code = s.code;
  const int32_t* operand = s.operand;
  if (code[0] == op_local_address && code[1] == op_load_local && operand[0] == operand[1]) {
    step.a = operand[0];
    covers(s, step, 2);
    return step_local_address_value;
  }
  if (comparison_index(code[0]) >= 0 && code[1] == op_jump_false && inside_mem(vm, operand[1])) {
    step.c = operand[1];
    covers(s, step, 2);
    return kCompareKinds[comparison_index(code[0])][2];
  }
  if ((code[0] == op_add_values || code[0] == op_subtract) && code[1] == op_store_pop) {
    covers(s, step, 2);
    return code[0] == op_add_values ? step_add_store : step_subtract_store;
  }
  if (assignment_index(code[0]) >= 0 && code[1] == op_pop) {
    covers(s, step, 2);
    return kAssignmentKinds[assignment_index(code[0])];
  }
  return step_undecoded;
}

// The fused step the sequence starts with, tried longest first, or
// step_undecoded when it starts with none.
uint16_t match_fused(const Vm& vm, const Sequence& s, DecodedStep& step) {
  if (s.count < 2) return step_undecoded;
  using Matcher = uint16_t (*)(const Vm&, const Sequence&, DecodedStep&);
  static constexpr Matcher kMatchers[] = {
      match_test_and_jump, match_global_assign_operation, match_global_update_operation,
      match_value_operation, match_global_statement, match_pair,
  };
  for (Matcher match : kMatchers)
    if (const uint16_t kind = match(vm, s, step); kind != step_undecoded) return kind;
  return step_undecoded;
}

}  // namespace

void DecodedCode::release() {
  if (kinds) munmap(kinds, kinds_bytes);
  if (steps) munmap(steps, static_cast<size_t>(end - first) * sizeof(DecodedStep));
  kinds = nullptr;
  steps = nullptr;
  kinds_bytes = 0;
  first = end = low = high = 0;
}

bool prepare_decoded_code(Vm& vm, uint32_t watched_start, uint32_t watched_words) {
  DecodedCode& dc = vm.decoded;
  dc.release();
  dc.watched_start = watched_start;
  dc.watched_words = watched_words;
  // The pages come zeroed (every step undecoded) and cost nothing until a
  // step is decoded there.
  const size_t kinds_bytes = (static_cast<size_t>(vm.mem_words) + kSentinelWords) * sizeof(uint16_t);
  void* k = mmap(nullptr, kinds_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (k == MAP_FAILED) return false;
  dc.kinds = static_cast<uint16_t*>(k);
  dc.kinds_bytes = kinds_bytes;
  const uint32_t first = global::first_program_global;
  const uint32_t end = std::min<uint32_t>(static_cast<uint32_t>(std::max(vm.main_block, 0)), vm.mem_words);
  if (end > first) {
    void* s = mmap(nullptr, static_cast<size_t>(end - first) * sizeof(DecodedStep), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (s != MAP_FAILED) {
      dc.steps = static_cast<DecodedStep*>(s);
      dc.first = first;
      dc.end = end;
    }
  }
  return true;
}

uint16_t decode_step(Vm& vm, uint32_t at) {
  DecodedCode& dc = vm.decoded;
  DecodedStep& step = dc.steps[at - dc.first];
  step = DecodedStep{};
  const Sequence s = read_sequence(vm, dc, at);
  uint16_t kind = match_fused(vm, s, step);
  if (kind != step_undecoded && step.words != fused_step_words(kind)) kind = step_undecoded;
  if (kind == step_undecoded) {
    step = DecodedStep{};
    step.words = 1;  // a plain instruction reads its operands as it runs
    kind = static_cast<uint16_t>(step_plain_first + (vm.mem[at] & 255));
  }
  if (dc.low == dc.high) dc.low = dc.high = at;
  dc.low = std::min(dc.low, at);
  dc.high = std::max(dc.high, at + step.words);
  dc.kinds[at] = kind;
  return kind;
}

void forget_decoded_code(Vm& vm, int64_t a, int64_t n) {
  DecodedCode& dc = vm.decoded;
  if (n <= 0 || a + n <= dc.low || a >= dc.high) return;
  const int64_t from = std::max<int64_t>(a - (kLongestStepWords - 1), dc.low);
  const int64_t to = std::min<int64_t>(a + n, dc.high);
  for (int64_t j = from; j < to; ++j)
    if (dc.kinds[j] != step_undecoded && j + dc.steps[j - dc.first].words > a) dc.kinds[j] = step_undecoded;
}

void forget_all_decoded_code(Vm& vm) {
  DecodedCode& dc = vm.decoded;
  if (dc.ready() && dc.high > dc.low) std::memset(dc.kinds + dc.low, 0, (dc.high - dc.low) * sizeof(uint16_t));
  dc.low = dc.high = 0;
}

}  // namespace ornqx
