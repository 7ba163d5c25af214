// The interpreter's fast path (predecoded and fused steps) against its
// checked path (every instruction on its own): each program runs once each
// way, and the two runs must leave the same memory, the same evaluation
// stack (above its top too), the same ip and sp and the same fault line.
// Also: division by a constant without a division, code that rewrites
// itself, and stepping one instruction at a time.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>

#include "boot_fixture.h"
#include "runtime/arithmetic.h"
#include "runtime/exit.h"
#include "runtime/frame.h"
#include "runtime/interpreter.h"
#include "runtime/opcodes.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

using testing::boot;
using testing::ImageSpec;

TEST(ConstantDivisor, GivesWhatDivisionGives) {
  const int32_t divisors[] = {1, -1, 2, -2, 3, 7, -7, 10, 16, 100, 641, 1 << 30, INT32_MAX, INT32_MIN, -1000003};
  const int32_t dividends[] = {0, 1, -1, 6, -6, 7, -7, 13, -13, 99, -100, 12345678, -12345678,
                               INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1, 1 << 30, -(1 << 30)};
  for (int32_t d : divisors) {
    const ConstantDivisor c = ConstantDivisor::of(d);
    for (int32_t a : dividends) {
      EXPECT_EQ(c.quotient(a), div_safe(a, d)) << a << " / " << d;
      EXPECT_EQ(c.remainder(a), rem_safe(a, d)) << a << " % " << d;
    }
    // And a sweep across the range, in steps that are no multiple of d.
    for (int64_t a = INT32_MIN; a <= INT32_MAX; a += 9999991) {
      const auto x = static_cast<int32_t>(a);
      ASSERT_EQ(c.quotient(x), div_safe(x, d)) << x << " / " << d;
      ASSERT_EQ(c.remainder(x), rem_safe(x, d)) << x << " % " << d;
    }
  }
}

// Placeholders in a case's code: a global of the case, or a code address
// relative to the first word after process_type.
constexpr int32_t kGlobalMark = -1000000000, kCodeMark = -2000000000;
constexpr int32_t G(int k) { return kGlobalMark - k; }
constexpr int32_t AT(int k) { return kCodeMark - k; }
constexpr int32_t kGlobals = 4;
constexpr int32_t kBody = testing::kCodeStart + 2;

ImageSpec image_of(const std::vector<int32_t>& body, const std::vector<int32_t>& globals) {
  ImageSpec s;
  s.public_len = 50;
  s.code = {op_process_type, 0};
  s.code.insert(s.code.end(), body.begin(), body.end());
  s.code.push_back(op_return);
  s.globals = globals;
  s.globals.resize(kGlobals, 0);
  const int32_t first_global = testing::globals_start(s);
  for (int32_t& w : s.code) {
    if (w <= kGlobalMark && w > kGlobalMark - kGlobals) w = first_global + (kGlobalMark - w);
    else if (w <= kCodeMark && w > kCodeMark - 100000) w = kBody + (kCodeMark - w);
  }
  return s;
}

// A debugger that does nothing: attached, it puts the interpreter on its
// checked path.
struct QuietDebugger : DebugHooks {
  void frame_starting(Player&) override {}
  void instruction(Player&) override {}
  void builtin_calling(Player&, int, int32_t) override {}
  void builtin_returned(Player&, int, const int32_t*, int, bool, int32_t) override {}
  void word_written(Player&, uint32_t) override {}
  void words_written(Player&, int64_t, int64_t) override {}
  bool take_event(Player&, const InputEvent&) override { return false; }
};

struct Outcome {
  std::vector<int32_t> image;  // mem up to the end of the process blocks in use
  std::set<uint16_t> fused;    // the kinds of the fused steps kept
  std::vector<int32_t> stack;
  int32_t ip = 0, sp = 0, status = -1;
  std::string errors;
};

Outcome run_once(const ImageSpec& s, bool checked, int frames) {
  Player p;
  boot(p, s);
  if (checked) p.debug = std::make_unique<QuietDebugger>();
  Outcome o;
  ::testing::internal::CaptureStderr();
  try {
    for (int f = 0; f < frames && p.vm.live_processes > 0; ++f) mainloop(p);
  } catch (const PlayerExit& e) {
    o.status = e.status;
  }
  o.errors = ::testing::internal::GetCapturedStderr();
  o.image.assign(p.vm.mem + testing::kCodeStart, p.vm.mem + p.vm.last_block + p.vm.block_words);
  o.stack.assign(std::begin(p.vm.stack_storage), std::end(p.vm.stack_storage));
  o.ip = p.vm.ip;
  o.sp = p.vm.sp;
  const DecodedCode& dc = p.vm.decoded;
  for (uint32_t a = dc.low; dc.ready() && a < dc.high; ++a)
    if (dc.kinds[a] >= step_fused_first) o.fused.insert(dc.kinds[a]);
  return o;
}

// Gives the kinds of the fused steps the fast run kept.
std::set<uint16_t> expect_same_both_ways(const char* name, const ImageSpec& s, int frames = 1) {
  const Outcome fast = run_once(s, false, frames), checked = run_once(s, true, frames);
  EXPECT_EQ(fast.status, checked.status) << name;
  EXPECT_EQ(fast.errors, checked.errors) << name;
  EXPECT_EQ(fast.ip, checked.ip) << name;
  EXPECT_EQ(fast.sp, checked.sp) << name;
  EXPECT_TRUE(fast.stack == checked.stack) << name << ": the evaluation stacks differ";
  EXPECT_EQ(fast.image.size(), checked.image.size()) << name;
  for (size_t k = 0; k < fast.image.size() && k < checked.image.size(); ++k)
    if (fast.image[k] != checked.image[k]) {
      ADD_FAILURE() << name << ": word " << testing::kCodeStart + k << " is " << fast.image[k] << ", not "
                    << checked.image[k];
      break;
    }
  return fast.fused;
}

struct Case {
  const char* name;
  std::vector<int32_t> body;
  std::vector<int32_t> globals = {};
};

// A loop over g0 from `from` below `to`: BODY, then g0 += 1, tested at the
// bottom as ornasm writes it.
std::vector<int32_t> counted(int32_t from, int32_t to, std::vector<int32_t> body) {
  std::vector<int32_t> code = {op_push_const, G(0), op_store_const_pop, from, op_jump, 0};
  const int32_t body_at = static_cast<int32_t>(code.size());
  code.insert(code.end(), body.begin(), body.end());
  code.insert(code.end(), {op_push_const, G(0), op_load_global, G(0), op_add_const, 1, op_store_pop});
  code[5] = AT(static_cast<int32_t>(code.size()));
  code.insert(code.end(), {op_load_global, G(0), op_push_const, to, op_cmp_ge, op_jump_false, AT(body_at)});
  return code;
}

TEST(FastPath, FusedStepsLeaveWhatTheirInstructionsLeave) {
  const Case cases[] = {
      // g1 = g1 + g0 % 7 as ornasm writes it, over negative values too.
      {"accumulated remainder", counted(-50, 50, {op_push_const, G(1), op_load_global, G(1), op_load_global, G(0),
                                                  op_push_const, 7, op_rem, op_add_values, op_store_pop})},
      {"accumulated immediate quotient",
       counted(-40, 40, {op_push_const, G(1), op_load_global, G(1), op_load_global, G(0), op_quot_const, -3,
                         op_add_values, op_store_pop})},
      {"other updates", counted(-20, 20, {op_push_const, G(1), op_load_global, G(1), op_load_global, G(0),
                                          op_push_const, 3, op_shl, op_bit_xor, op_store_pop,
                                          op_push_const, G(2), op_load_global, G(2), op_load_global, G(0),
                                          op_push_const, -8, op_quot, op_subtract, op_store_pop})},
      // g1 += g0 op k, and g2 op= g0 op k.
      {"add_assign of an operation", counted(-30, 30, {op_push_const, G(1), op_load_global, G(0), op_push_const, 5,
                                                       op_rem, op_add_assign, op_pop,
                                                       op_push_const, G(2), op_load_global, G(0), op_mul_const, 3,
                                                       op_add_assign, op_pop})},
      {"other assignment of an operation",
       counted(1, 30, {op_push_const, G(1), op_load_global, G(0), op_push_const, 2, op_add_values, op_mul_assign, op_pop,
                       op_push_const, G(2), op_load_global, G(0), op_push_const, 0x55, op_bit_and, op_xor_assign, op_pop})},
      // Each operation with a constant on a global and on a local, left on the stack.
      {"operations with constants",
       {op_load_global, G(0), op_push_const, 7, op_add_values, op_load_global, G(0), op_push_const, 7, op_subtract,
        op_load_global, G(0), op_push_const, 7, op_mul, op_load_global, G(0), op_push_const, -7, op_quot,
        op_load_global, G(0), op_push_const, -7, op_rem, op_load_global, G(0), op_push_const, 6, op_bit_and,
        op_load_global, G(0), op_push_const, 6, op_bit_or, op_load_global, G(0), op_push_const, 6, op_bit_xor,
        op_load_global, G(0), op_push_const, 33, op_shl, op_load_global, G(0), op_push_const, 2, op_shr,
        op_local_address, 47, op_store_const_pop, -123, op_load_local, 47, op_push_const, 10, op_rem,
        op_load_local, 47, op_subtract_const, 5, op_load_local, 47, op_quot_const, 4},
       {-1234567}},
      {"quotient of the most negative number by -1", {op_load_global, G(0), op_push_const, -1, op_quot,
                                                      op_load_global, G(0), op_quot_const, -1}, {INT32_MIN}},
      // Tests and their jumps, taken and not, on globals, locals and the stack.
      {"tests", {op_local_address, 46, op_store_const_pop, 5,
                 op_load_global, G(0), op_push_const, 3, op_cmp_lt, op_jump_false, AT(11),
                 op_load_local, 46, op_push_const, 5, op_cmp_eq, op_jump_false, AT(0),
                 op_load_global, G(0), op_load_local, 46, op_cmp_gt, op_jump_false, AT(0),
                 op_push_const, G(1), op_store_const_pop, 77}, {9}},
      {"address and value, stores, steps",
       {op_push_const, G(1), op_load_global, G(1), op_push_const, 4, op_add_values, op_store_pop,
        op_local_address, 46, op_load_local, 46, op_push_const, 9, op_subtract, op_store_pop,
        op_push_const, G(2), op_post_dec, op_pop, op_push_const, G(3), op_pre_inc, op_pop,
        op_push_const, G(1), op_push_const, 3, op_shl_assign, op_pop,
        op_push_const, G(3), op_push_const, -9, op_add_assign, op_pop,
        op_push_const, G(2), op_load_global, G(2), op_subtract_const, 4, op_store_pop, op_push_id, op_pop},
       {0, 5, 6, 7}},
      {"counting with post_inc and the test after it",
       {op_jump, AT(4), op_push_const, G(1), op_push_const, G(0), op_post_inc, op_pop, op_load_global, G(0),
        op_push_const, 12, op_cmp_le, op_jump_false, AT(2)}},
  };
  std::set<uint16_t> used;
  for (const Case& c : cases) {
    const std::set<uint16_t> fused = expect_same_both_ways(c.name, image_of(c.body, c.globals));
    EXPECT_FALSE(fused.empty()) << c.name << ": nothing was fused";
    used.insert(fused.begin(), fused.end());
  }
  // Every shape of fused step was met (one comparison or operation each suffices).
  for (uint16_t kind : {step_global_lt_const_jump, step_local_eq_const_jump, step_gt_jump, step_global_rem_const,
                        step_local_rem_const, step_local_sub_immediate, step_add_assign_pop, step_shl_assign_pop,
                        step_global_address_value, step_local_address_value, step_add_store, step_subtract_store,
                        step_global_add_const_store, step_global_step_pop, step_global_store_const,
                        step_global_assign_constant_operation_pop, step_global_update_constant_operation_store,
                        step_global_add_rem_const_store, step_global_add_quot_immediate_store,
                        step_global_add_assign_rem_const_pop, step_global_add_assign_mul_immediate_pop,
                        step_global_add_const_store_ge_const_jump, step_global_step_pop_le_const_jump})
    EXPECT_TRUE(used.count(kind)) << "no case runs fused step kind " << kind;
}

TEST(FastPath, FaultsAndTheStackLimitAreTheSame) {
  // So deep that the next fused step would pass the stack's limit: it runs
  // its first instruction on its own, and the overflow is found where it
  // was found before.
  std::vector<int32_t> deep;
  for (int k = 0; k < (kStackLimit - 1) / 4; ++k) deep.insert(deep.end(), {op_push_const4, 1, 2, 3, 4});
  for (int k = 0; k < (kStackLimit - 1) % 4; ++k) deep.insert(deep.end(), {op_push_const, 5});
  std::vector<int32_t> test = deep;
  test.insert(test.end(), {op_load_global, G(0), op_push_const, 3, op_cmp_lt, op_jump_false, AT(0)});
  std::vector<int32_t> accumulate = deep;
  accumulate.insert(accumulate.end(), {op_push_const, G(1), op_load_global, G(1), op_load_global, G(0), op_push_const,
                                       7, op_rem, op_add_values, op_store_pop});
  std::vector<int32_t> fits = deep;
  fits.insert(fits.end(), {op_pop, op_pop, op_load_global, G(0), op_push_const, 3, op_cmp_lt, op_jump_false, AT(0)});
  const Case cases[] = {
      {"a test at the stack's limit", test},
      {"an update at the stack's limit", accumulate},
      {"a test just below the limit", fits},
      // A local test whose address is outside mem.
      {"a local outside mem", {op_load_local, INT32_MAX, op_push_const, 3, op_cmp_lt, op_jump_false, AT(0)}},
      // add_values; store_pop through an address outside mem, and with too few words.
      {"a store outside mem", {op_push_const, -5, op_push_const, 1, op_push_const, 2, op_add_values, op_store_pop}},
      {"a store with too few words", {op_push_const, 1, op_push_const, 2, op_add_values, op_store_pop}},
      // Division by zero is not fused at all: the instruction gives 0.
      {"by zero is left to the instruction", {op_load_global, G(0), op_push_const, 0, op_rem, op_load_global, G(0),
                                              op_quot_const, 0}, {99}},
      {"an assignment with too few words", {op_push_const, 1, op_add_assign, op_pop}},
      {"a test jumping outside mem", {op_load_global, G(0), op_push_const, 3, op_cmp_gt, op_jump_false, -7}},
  };
  for (const Case& c : cases) expect_same_both_ways(c.name, image_of(c.body, c.globals));
}

TEST(FastPath, CodeThatRewritesItselfRunsItsNewWords) {
  // Each turn of the loop adds 1 to the divisor of its own accumulating
  // step (word 8 of the body), through a fused step on that address.
  const std::vector<int32_t> divisor_grows = counted(
      0, 20, {op_push_const, G(1), op_load_global, G(1), op_load_global, G(0), op_push_const, 2, op_rem, op_add_values,
              op_store_pop, op_push_const, AT(13), op_load_global, AT(13), op_add_const, 1, op_store_pop});
  // An assignment that turns the pop after it into nop: the nop runs.
  const std::vector<int32_t> pop_becomes_nop = {op_push_const, 7, op_push_const, AT(7), op_push_const, -op_pop,
                                                op_add_assign, op_pop, op_push_const, G(1), op_store_const_pop, 1};
  // A byte store that changes the constant of the test it jumps back to.
  const std::vector<int32_t> test_changes = {op_load_global, G(0), op_push_const, 5, op_cmp_lt, op_jump_false, AT(21),
                                             op_push_const, G(0), op_pre_inc, op_pop,
                                             op_push_const, AT(3), op_push_const, 0, op_push_const, 9, op_byte_store,
                                             op_pop, op_jump, AT(0)};
  const Case cases[] = {
      {"a divisor that grows", divisor_grows},
      {"a pop that becomes nop", pop_becomes_nop},
      {"a test whose constant a byte store changes", test_changes},
  };
  for (const Case& c : cases) expect_same_both_ways(c.name, image_of(c.body, c.globals));
}

TEST(FastPath, WritesOfBuiltInsForgetTheStepsOfTheirWords) {
  // Every frame: g1 = g1 + g0 % 4, with g0 counting frames. Between two
  // frames the divisor is rewritten as a built-in would, reporting it.
  ImageSpec s = image_of({op_push_const, G(1), op_load_global, G(1), op_load_global, G(0), op_push_const, 4, op_rem,
                          op_add_values, op_store_pop, op_push_const, G(0), op_pre_inc, op_pop, op_frame, op_jump,
                          AT(0)},
                         {});
  Player p;
  boot(p, s);
  const int32_t g0 = testing::globals_start(s), divisor_word = kBody + 7;
  mainloop(p);
  mainloop(p);  // g1 = 0 % 4 + 1 % 4
  p.vm.mem[divisor_word] = 100;
  sched_bulk_write(p, divisor_word, 1);
  mainloop(p);  // + 2 % 100
  p.vm.mem[divisor_word] = 2;
  sched_bulk_write(p, divisor_word, 1);
  mainloop(p);  // + 3 % 2
  EXPECT_EQ(p.vm.mem[g0], 4);
  EXPECT_EQ(p.vm.mem[g0 + 1], 1 + 2 + 1);
}

TEST(FastPath, ForgettingEveryStepRunsReplacedCode) {
  // As when a saved state replaces mem as a whole: every step is forgotten.
  ImageSpec s = image_of({op_push_const, G(1), op_load_global, G(1), op_add_const, 5, op_store_pop, op_frame, op_jump,
                          AT(0)},
                         {});
  Player p;
  boot(p, s);
  const int32_t g1 = testing::globals_start(s) + 1;
  mainloop(p);
  p.vm.mem[kBody + 5] = 7;  // add_const 7, written without a report
  forget_all_decoded_code(p.vm);
  mainloop(p);
  EXPECT_EQ(p.vm.mem[g1], 5 + 7);
}

TEST(FastPath, BudgetCountsLoopJumps) {
  // A loop for ever: with a budget, the fast path stops it too.
  ImageSpec s = image_of({op_push_const, G(0), op_pre_inc, op_pop, op_jump, AT(0)}, {});
  Player p;
  boot(p, s);
  p.vm.budget = 1000;
  ::testing::internal::CaptureStderr();
  int status = -1;
  try {
    mainloop(p);
  } catch (const PlayerExit& e) {
    status = e.status;
  }
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kExitStatus);
  EXPECT_NE(errors.find("instruction budget exhausted"), std::string::npos) << errors;
  EXPECT_LE(p.vm.mem[testing::globals_start(s)], 1001);
}

TEST(StepInstruction, RunsOneInstructionAtATime) {
  // push_const 5; push_const 6; add_values; frame; ...
  ImageSpec s = image_of({op_push_const, 5, op_push_const, 6, op_add_values, op_frame, op_jump, AT(0)}, {});
  Player p;
  boot(p, s);
  Vm& vm = p.vm;
  // Set up the turn the way the scheduler would, at the first process.
  vm.turn_process = vm.id = vm.first_block;
  vm.ip = vm.mem[vm.id + slot::saved_ip];
  const int32_t bottom = vm.sp;
  EXPECT_TRUE(step_instruction(p));  // process_type 0
  EXPECT_EQ(vm.ip, kBody);
  EXPECT_TRUE(step_instruction(p));
  EXPECT_EQ(vm.ip, kBody + 2);
  EXPECT_EQ(vm.sp, bottom + 1);
  EXPECT_EQ(vm.stack[vm.sp], 5);
  EXPECT_TRUE(step_instruction(p));
  EXPECT_TRUE(step_instruction(p));
  EXPECT_EQ(vm.ip, kBody + 5);
  EXPECT_EQ(vm.sp, bottom + 1);
  EXPECT_EQ(vm.stack[vm.sp], 11);
  EXPECT_FALSE(step_instruction(p));  // frame ends the turn
  EXPECT_EQ(vm.mem[vm.first_block + slot::saved_ip], kBody + 6);
}

}  // namespace
}  // namespace ornqx
