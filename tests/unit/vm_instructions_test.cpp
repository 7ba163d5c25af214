// Instruction semantics, one table of small programs: each pushes values,
// runs one instruction family and leaves its result in global `out`.
#include <gtest/gtest.h>

#include "boot_fixture.h"
#include "runtime/frame.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

using testing::boot;
using testing::ImageSpec;

// Runs `body` as the main process (followed by storing the top of the stack
// into a global and returning) and gives back that global.
int32_t run_body(const std::vector<int32_t>& body) {
  // process_type 0; push_const OUT; <body>; store_pop; return
  ImageSpec s;
  s.code = {32, 0, 1, 0};
  s.code.insert(s.code.end(), body.begin(), body.end());
  s.code.insert(s.code.end(), {63, 27});
  s.globals = {0};
  int32_t out = testing::globals_start(s);
  s.code[3] = out;
  Player p;
  boot(p, s);
  mainloop(p);
  return p.vm.mem[out];
}

struct Case {
  const char* name;
  std::vector<int32_t> body;
  int32_t expected;
};

TEST(Instructions, ArithmeticLogicAndComparisons) {
  const Case cases[] = {
      {"quot truncates toward zero", {1, -7, 1, 2, 15}, -3},
      {"rem takes the sign of the dividend", {1, -7, 1, 2, 16}, -1},
      {"quot by zero gives 0", {1, 5, 1, 0, 15}, 0},
      {"rem by zero gives 0", {1, 5, 1, 0, 16}, 0},
      {"most negative / -1 stays itself", {1, INT32_MIN, 1, -1, 15}, INT32_MIN},
      {"most negative % -1 is 0", {1, INT32_MIN, 1, -1, 16}, 0},
      {"add wraps", {1, INT32_MAX, 1, 1, 12}, INT32_MIN},
      {"shr is arithmetic", {1, -8, 1, 1, 36}, -4},
      {"shift count mod 32", {1, 1, 1, 33, 37}, 2},
      {"neg", {1, 9, 17}, -9},
      {"bit_not", {1, 0, 19}, -1},
      {"cmp_lt signed", {1, -1, 1, 1, 9}, 1},
      {"cmp_ge", {1, 3, 1, 3, 11}, 1},
      {"add_const", {1, 40, 71, 2}, 42},
      {"mul_const", {1, 6, 73, 7}, 42},
      {"quot_const by zero", {1, 6, 77, 0}, 0},
      {"subtract_const", {1, 50, 76, 8}, 42},
      {"add_scaled", {1, 2, 1, 10, 74, 4}, 42},
      {"push_const3 then adds", {61, 1, 2, 3, 12, 12}, 6},
      {"push_const4 then adds", {62, 1, 2, 3, 4, 12, 12, 12}, 10},
      {"upper bits of the instruction word are ignored", {0x00000101, 42}, 42},
      {"jump_false with 2 jumps", {1, 7, 1, 2, 24, 0 /*patched*/, 71, 100}, 7},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> body = c.body;
    if (std::string(c.name) == "jump_false with 2 jumps") body[5] = 1597 + 4 + 8;  // past add_const
    EXPECT_EQ(run_body(body), c.expected) << c.name;
  }
}

// The sequences the interpreter runs as one step (a global against a
// constant and a branch, arithmetic with a constant operand, g += d, a sum
// stored through an address) give what their instructions give one by
// one: signs and rounding of constant divisors that are powers of two, the
// safe division results, every comparison, the stores. In the bodies kG
// stands for a global's address and kL for the code address of the last
// word (a jump there ends the body); the global's final value is added to
// the result times 1000 where `with_global` is set.
constexpr int32_t kG = -1000001, kL = -1000002;
struct GlobalCase {
  const char* name;
  int32_t global;
  std::vector<int32_t> body;
  int32_t expected;
};
int32_t run_with_global(const GlobalCase& c) {
  ImageSpec s;
  s.code = {32, 0, 1, 0};
  s.code.insert(s.code.end(), c.body.begin(), c.body.end());
  s.code.insert(s.code.end(), {63, 27});
  s.globals = {0, c.global};
  const int32_t out = testing::globals_start(s), g = out + 1;
  s.code[3] = out;
  for (int32_t& w : s.code) {
    if (w == kG) w = g;
    if (w == kL) w = testing::kCodeStart + static_cast<int32_t>(s.code.size()) - 2;
  }
  Player p;
  boot(p, s);
  mainloop(p);
  return p.vm.mem[out];
}

TEST(Instructions, SequencesRunAsOneStepGiveWhatTheirInstructionsGive) {
  const GlobalCase cases[] = {
      {"global quot power of two rounds toward zero", -7, {65, kG, 1, 4, 15}, -1},
      {"global quot power of two, most negative", INT32_MIN, {65, kG, 1, 4, 15}, INT32_MIN / 4},
      {"global rem power of two keeps the dividend's sign", -9, {65, kG, 1, 8, 16}, -1},
      {"global rem power of two, exact multiple", -16, {65, kG, 1, 8, 16}, 0},
      {"global rem power of two, positive", 13, {65, kG, 1, 8, 16}, 5},
      {"global rem by 7", -20, {65, kG, 1, 7, 16}, -6},
      {"global quot by 1", -5, {65, kG, 1, 1, 15}, -5},
      {"global quot by 0", 5, {65, kG, 1, 0, 15}, 0},
      {"global rem by -1", 5, {65, kG, 1, -1, 16}, 0},
      {"global most negative / -1", INT32_MIN, {65, kG, 1, -1, 15}, INT32_MIN},
      {"global add wraps", INT32_MAX, {65, kG, 1, 1, 12}, INT32_MIN},
      {"global subtract, mul", 6, {65, kG, 1, 7, 14, 1, 2, 13}, 40},
      {"constant rem power of two on the stack", 0, {1, -13, 1, 4, 16}, -1},
      {"constant quot power of two on the stack", 0, {1, -13, 1, 4, 15}, -3},
      {"constant rem 2^30", 0, {1, INT32_MIN + 1, 1, 1 << 30, 16}, -(1 << 30) + 1},
      {"global += constant", 40, {1, kG, 65, kG, 71, 2, 63, 65, kG}, 42},
      {"address and value of a global", 7, {1, kG, 65, kG, 12, 1, kG, 13}, 7},
      {"sum stored through an address", 0, {1, kG, 1, 20, 1, 22, 12, 63, 65, kG}, 42},
      // 1 when the branch is not taken, 2 when it is.
      {"global < constant, not taken", 3, {65, kG, 1, 5, 9, 24, kL - 0, 1, 1, 23, kL}, 1},
      {"global < constant, taken", 5, {1, 2, 65, kG, 1, 5, 9, 24, kL}, 2},
      {"global == constant", 5, {1, 2, 65, kG, 1, 5, 6, 24, kL, 71, -1}, 1},
      {"global != constant", 5, {1, 2, 65, kG, 1, 5, 7, 24, kL, 71, -1}, 2},
      {"global > constant", -1, {1, 2, 65, kG, 1, -2, 8, 24, kL, 71, -1}, 1},
      {"global <= constant", 6, {1, 2, 65, kG, 1, 5, 10, 24, kL, 71, -1}, 2},
      {"global >= constant", 5, {1, 2, 65, kG, 1, 5, 11, 24, kL, 71, -1}, 1},
  };
  for (const GlobalCase& c : cases) EXPECT_EQ(run_with_global(c), c.expected) << c.name;
}

TEST(Instructions, JumpFalseTestsOnlyBitZero) {
  // push 0; push cond; jump_false L; add_const 1; L:
  auto run = [](int32_t cond) { return run_body({1, 0, 1, cond, 24, 1597 + 4 + 8, 71, 1}); };
  EXPECT_EQ(run(2), 0);   // even: jumps over the add
  EXPECT_EQ(run(-1), 1);  // odd: falls through
}

TEST(Instructions, BytesAndHalves) {
  // Bytes of the result word itself: address `out` is known only at run time,
  // so use a fixed global of the reserved area that nothing reads (1561).
  const Case cases[] = {
      {"byte_store keeps the low byte and leaves it", {1, 1561, 1, 0, 1, 300, 79}, 44},
      {"byte_pre_inc wraps at 8 bits", {1, 1561, 1, 1, 1, 255, 79, 28, 1, 1561, 1, 1, 80}, 0},
      {"byte_shr_assign is logical", {1, 1561, 1, 2, 1, 0x80, 79, 28, 1, 1561, 1, 2, 1, 1, 92}, 0x40},
      {"byte_quot_assign by zero", {1, 1561, 1, 0, 1, 9, 79, 28, 1, 1561, 1, 0, 1, 0, 87}, 0},
      {"word_store keeps 16 bits", {1, 1562, 1, 1, 1, 0x12345, 110}, 0x2345},
      {"word_load reads the half", {1, 1562, 1, 1, 1, 0x1234, 110, 28, 1, 1562, 1, 1, 109}, 0x1234},
      {"word_post_dec returns the old value", {1, 1562, 1, 0, 1, 0, 110, 28, 1, 1562, 1, 0, 114}, 0},
      {"word_pre_dec wraps at 16 bits", {1, 1562, 1, 0, 1, 0, 110, 28, 1, 1562, 1, 0, 113}, 0xFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(run_body(c.body), c.expected) << c.name;
}

}  // namespace
}  // namespace ornqx
