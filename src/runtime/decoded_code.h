// The predecoded code: what the fast path of the interpreter runs at each
// code address, decoded from the instruction words the first time it runs
// there. A frequent sequence of instructions (the shapes the structured
// layer of ornasm writes: a test and its jump, `x = x op k`, `g += k` ...)
// becomes one fused step, chosen once instead of at every run, with what
// it needs worked out in advance (a constant divisor's multiplier).
//
// Only the program's own part of the image (from its first global to the
// end of the image) is decoded and kept; code anywhere else runs
// instruction by instruction, decoded each time. Every write into a word a
// kept step was decoded from forgets that step (forget_decoded_code), so a
// program that writes into its own code runs the new words: the
// interpreter's stores check the decoded range with one compare, and the
// built-ins and string instructions report their writes through
// sched_bulk_write, which forgets too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/arithmetic.h"

namespace ornqx {

struct Vm;

// The fused steps, FUSED(name, words): each is the sequence its name says,
// of that many code words; predecode.cpp matches them and the interpreter
// runs them. (A fixed length per kind keeps ip's next value a constant
// step away, off the chain of loads.)
#define ORNQX_COMPARISONS(X) X(eq) X(ne) X(gt) X(lt) X(le) X(ge)
#define ORNQX_CONSTANT_OPERATIONS(X) X(add) X(sub) X(mul) X(quot) X(rem) X(and) X(or) X(xor) X(shl) X(shr)
// The operations with an immediate form: add_const, subtract_const, mul_const, quot_const.
#define ORNQX_IMMEDIATE_OPERATIONS(X) X(add) X(sub) X(mul) X(quot)
#define ORNQX_ASSIGNMENTS(X)                                                                                 \
  X(add_assign) X(subtract_assign) X(mul_assign) X(quot_assign) X(rem_assign) X(and_assign) X(or_assign) \
  X(xor_assign) X(shr_assign) X(shl_assign)

// load_global g / load_local l; push_const k; CMP; jump_false t,
// and CMP; jump_false t
#define ORNQX_FUSED_COMPARE(cmp) \
  FUSED(global_##cmp##_const_jump, 7) FUSED(local_##cmp##_const_jump, 7) FUSED(cmp##_jump, 3)
// The counting steps followed by the test of their loop: push_const g;
// load_global g; add_const k; store_pop (or push_const g; pre_inc ...;
// pop), then load_global h; push_const n; CMP; jump_false t
#define ORNQX_FUSED_COUNT_AND_COMPARE(cmp) \
  FUSED(global_add_const_store_##cmp##_const_jump, 14) FUSED(global_step_pop_##cmp##_const_jump, 11)
// load_global g / load_local l; push_const k; OP
#define ORNQX_FUSED_CONSTANT_OPERATION(op) FUSED(global_##op##_const, 5) FUSED(local_##op##_const, 5)
// load_global g / load_local l; add_const k (subtract_const, mul_const, quot_const)
#define ORNQX_FUSED_IMMEDIATE_OPERATION(op) FUSED(global_##op##_immediate, 4) FUSED(local_##op##_immediate, 4)
// ASSIGN; pop
#define ORNQX_FUSED_ASSIGNMENT(assign) FUSED(assign##_pop, 2)
// The sums that accumulate, each operation its own step:
// push_const g; load_global g; load_global h; push_const k; OP; add_values; store_pop
// (g = g + (h OP k)), and with OP's immediate form,
#define ORNQX_FUSED_ACCUMULATE(op) FUSED(global_add_##op##_const_store, 11)
#define ORNQX_FUSED_ACCUMULATE_IMMEDIATE(op) FUSED(global_add_##op##_immediate_store, 10)
// push_const g; load_global h; push_const k; OP; add_assign; pop (g += h OP k),
// and with OP's immediate form
#define ORNQX_FUSED_ADD_ASSIGN(op) FUSED(global_add_assign_##op##_const_pop, 9)
#define ORNQX_FUSED_ADD_ASSIGN_IMMEDIATE(op) FUSED(global_add_assign_##op##_immediate_pop, 8)
#define ORNQX_FUSED_STEPS                                                                               \
  ORNQX_COMPARISONS(ORNQX_FUSED_COMPARE)                                                                \
  ORNQX_COMPARISONS(ORNQX_FUSED_COUNT_AND_COMPARE)                                                      \
  ORNQX_CONSTANT_OPERATIONS(ORNQX_FUSED_CONSTANT_OPERATION)                                             \
  ORNQX_IMMEDIATE_OPERATIONS(ORNQX_FUSED_IMMEDIATE_OPERATION)                                           \
  ORNQX_ASSIGNMENTS(ORNQX_FUSED_ASSIGNMENT)                                                             \
  ORNQX_CONSTANT_OPERATIONS(ORNQX_FUSED_ACCUMULATE)                                                     \
  ORNQX_IMMEDIATE_OPERATIONS(ORNQX_FUSED_ACCUMULATE_IMMEDIATE)                                          \
  ORNQX_CONSTANT_OPERATIONS(ORNQX_FUSED_ADD_ASSIGN)                                                     \
  ORNQX_IMMEDIATE_OPERATIONS(ORNQX_FUSED_ADD_ASSIGN_IMMEDIATE)                                          \
  FUSED(global_address_value, 4)     /* push_const g; load_global g */                                   \
  FUSED(local_address_value, 4)      /* local_address l; load_local l */                                 \
  FUSED(add_store, 2)                /* add_values; store_pop */                                         \
  FUSED(subtract_store, 2)           /* subtract; store_pop */                                           \
  FUSED(global_add_const_store, 7)   /* push_const g; load_global g; add_const k (or subtract_const); store_pop */ \
  FUSED(global_step_pop, 4)          /* push_const g; pre_inc / post_inc / pre_dec / post_dec; pop */    \
  FUSED(global_store_const, 4)       /* push_const g; store_const_pop k */                               \
  /* push_const g; load_global h; push_const k; OP; ASSIGN; pop, and with OP's immediate form */          \
  FUSED(global_assign_constant_operation_pop, 9)                                                        \
  FUSED(global_assign_immediate_operation_pop, 8)                                                       \
  /* push_const g; load_global g; load_global h; push_const k; OP; OP2; store_pop: g = g OP2 (h OP k), */ \
  /* and with OP's immediate form */                                                                     \
  FUSED(global_update_constant_operation_store, 11)                                                     \
  FUSED(global_update_immediate_operation_store, 10)

// What the interpreter dispatches on at a code address: 0 until decoded,
// then an instruction run on its own (its code + 1) or a fused step.
enum StepKind : uint16_t {
  step_undecoded = 0,
  step_plain_first = 1,
  step_fused_first = step_plain_first + 256,
  step_fused_before = step_fused_first - 1,
#define FUSED(name, words) step_##name,
  ORNQX_FUSED_STEPS
#undef FUSED
  step_kind_count
};

// The code words of each fused step.
inline constexpr uint8_t kFusedStepWords[] = {
#define FUSED(name, words) words,
    ORNQX_FUSED_STEPS
#undef FUSED
};
inline constexpr uint8_t fused_step_words(uint16_t kind) { return kFusedStepWords[kind - step_fused_first]; }

// What a fused step needs, worked out when it was decoded.
struct DecodedStep {
  int32_t a = 0, b = 0, c = 0, d = 0;  // addresses, constants, jump targets (see predecode.cpp)
  int32_t e = 0, f = 0;
  ConstantDivisor divisor;             // the constant of quot and rem
  uint8_t words = 0;                   // code words it was decoded from, from its address on
  uint8_t inner = 0;                   // the kind of a nested operation (an Opcode)
};

// A fused step covers at most this many words.
inline constexpr uint32_t kLongestStepWords = 16;

struct DecodedCode {
  uint16_t* kinds = nullptr;    // one per word of mem and its sentinels
  size_t kinds_bytes = 0;
  DecodedStep* steps = nullptr; // one per word of [first, end)
  uint32_t first = 0, end = 0;  // the part of mem whose steps are kept
  uint32_t low = 0, high = 0;   // the kept steps lie inside [low, high)
  // The words the scheduler's write barrier watches: a fused step stores
  // into a constant address only outside them, and so without the barrier.
  uint32_t watched_start = 0, watched_words = 0;

  DecodedCode() = default;
  DecodedCode(const DecodedCode&) = delete;
  DecodedCode& operator=(const DecodedCode&) = delete;
  ~DecodedCode() { release(); }
  void release();
  bool ready() const { return kinds != nullptr; }
};

// Makes the tables for the program in vm (its image loaded and its process
// area laid out, with the words the scheduler watches); false when the host
// has no room (the interpreter then runs every instruction on its own).
bool prepare_decoded_code(Vm& vm, uint32_t watched_start, uint32_t watched_words);
// Decodes the step at `at` (inside [first, end)), keeps it and returns its kind.
uint16_t decode_step(Vm& vm, uint32_t at);
// Words [a, a + n) of mem were written: forget every step decoded from them.
void forget_decoded_code(Vm& vm, int64_t a, int64_t n);
// Forgets every step (after mem was replaced as a whole: a loaded state).
void forget_all_decoded_code(Vm& vm);

}  // namespace ornqx
