// Stack effects: each case runs a few instructions in the main process and
// then reads how deep the evaluation stack is and its two top words, so that
// an instruction that leaves one word too many or too few is caught even
// when its result is right.
#include <gtest/gtest.h>

#include <climits>

#include "boot_fixture.h"
#include "runtime/frame.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

using testing::boot;
using testing::ImageSpec;

constexpr int32_t kBody = testing::kCodeStart + 2;  // address of the first body word
constexpr int32_t kScratch = 1561;                   // a reserved global nothing reads

struct Stack {
  int32_t depth, top, below;
};

// process_type 0; BODY; then the depth and the two top words go to public
// locals 46..48: param_count 0 puts sp + 1 in param_next, param_count 2 and
// two param_to_local take the words at sp - 1 and sp.
Stack run(const std::vector<int32_t>& body) {
  ImageSpec s;
  s.public_len = 50;
  s.private_len = 4;
  s.code = {32, 0};
  s.code.insert(s.code.end(), body.begin(), body.end());
  s.code.insert(s.code.end(), {30, 0, 64, 48, 67, slot::param_next, 63, 30, 2, 68, 46, 68, 47, 27});
  Player p;
  boot(p, s);
  int32_t main = p.vm.first_block;
  mainloop(p);
  return {p.vm.mem[main + 48] - 1, p.vm.mem[main + 47], p.vm.mem[main + 46]};
}

struct Case {
  const char* name;
  std::vector<int32_t> body;
  int32_t depth, top, below;
};
constexpr int32_t kAny = INT32_MIN + 12345;

TEST(StackEffects, EveryFamilyLeavesWhatItShould) {
  const Case cases[] = {
      {"store leaves the value", {1, 99, 1, kScratch, 1, 5, 2}, 2, 5, 99},
      {"store_pop leaves nothing", {1, 99, 1, kScratch, 1, 5, 63}, 1, 99, kAny},
      {"store_const_pop, then load_word", {1, kScratch, 75, 9, 1, kScratch, 18}, 1, 9, kAny},
      {"pre_inc gives the new value", {1, 99, 1, kScratch, 38}, 2, 1, 99},
      {"post_dec gives the old value", {1, kScratch, 41, 28, 1, kScratch, 18}, 1, -1, kAny},
      {"add_assign gives the new value", {1, 99, 1, kScratch, 1, 5, 42}, 2, 5, 99},
      {"load_indexed a i -> mem[a + i]", {1, 99, 1, 1548, 1, 2, 69}, 2, 1, 99},  // argc = 1
      {"load_field", {1, 99, 1, 1540, 72, 10}, 2, 1, 99},
      {"load_global", {65, 1550}, 1, 1, kAny},
      {"push_const2 keeps the order", {60, 3, 4}, 2, 4, 3},
      {"add_scaled a i -> a + i * k", {1, 2, 1, 10, 74, 4}, 1, 42, kAny},
      {"neg of the most negative number wraps", {1, INT32_MIN, 17}, 1, INT32_MIN, kAny},
      {"mul keeps the low 32 bits", {1, 0x10000, 1, 0x10001, 14}, 1, 0x10000, kAny},
      {"shl by 32 shifts by 0", {1, 5, 1, 32, 37}, 1, 5, kAny},
      {"quot_const of the most negative number by -1", {1, INT32_MIN, 77, -1}, 1, INT32_MIN, kAny},
      {"rem_assign by zero", {1, kScratch, 1, 7, 63, 1, kScratch, 1, 0, 46}, 1, 0, kAny},
      // case_eq L: v c -> v; a match falls through (and adds 1000).
      {"case_eq match falls through", {1, 7, 1, 7, 34, kBody + 8, 71, 1000}, 1, 1007, kAny},
      {"case_eq mismatch jumps", {1, 7, 1, 8, 34, kBody + 8, 71, 1000}, 1, 7, kAny},
      {"case_range inside falls through", {1, 5, 1, 1, 1, 9, 35, kBody + 10, 71, 1000}, 1, 1005, kAny},
      {"case_range above jumps", {1, 10, 1, 1, 1, 9, 35, kBody + 10, 71, 1000}, 1, 10, kAny},
      {"case_range is signed", {1, -1, 1, 0, 1, 9, 35, kBody + 10, 71, 1000}, 1, -1, kAny},
      // A comparison followed by jump_false leaves nothing either way.
      {"cmp_gt false, then jump_false jumps", {1, 7, 1, 3, 1, 4, 8, 24, kBody + 11, 71, 1000}, 1, 7, kAny},
      {"cmp_gt true, then jump_false falls", {1, 7, 1, 4, 1, 3, 8, 24, kBody + 11, 71, 1000}, 1, 1007, kAny},
      {"cmp_eq alone leaves 1", {1, 7, 1, 3, 1, 3, 6}, 2, 1, 7},
      {"byte_store leaves the byte", {1, 99, 1, kScratch, 1, 1, 1, 0x1FF, 79}, 2, 255, 99},
      {"byte_add_assign wraps at 8 bits", {1, kScratch, 1, 0, 1, 200, 79, 28, 1, kScratch, 1, 0, 1, 100, 84}, 1, 44, kAny},
      {"word_shl_assign keeps 16 bits", {1, kScratch, 1, 1, 1, 0x8001, 110, 28, 1, kScratch, 1, 1, 1, 1, 124}, 1, 2, kAny},
      {"byte and half views share the word", {1, kScratch, 1, 1, 1, 0xAB, 79, 28, 1, kScratch, 1, 0, 109}, 1, 0xAB00, kAny},
      // Built-ins: arguments are replaced by one result; call_builtin_drop pops it.
      {"call_builtin_drop of a three-argument built-in", {1, 99, 61, 1, 2, 3, 70, 79}, 1, 99, kAny},
      {"call_builtin without arguments pushes", {1, 99, 25, 66}, 2, 0, 99},
      {"built-in number is the low byte", {1, 99, 1, 5, 25, 0x100 + 47}, 2, 0, 99},
      {"built-in 200 changes nothing", {1, 99, 25, 200}, 1, 99, kAny},
      {"built-in 200 dropped changes nothing", {1, 99, 70, 200}, 1, 99, kAny},
      // Private cursor: process_type set it to public_len (50); skip 2, then two values at 52, 53.
      {"skip_private then init_private", {52, 2, 33, kBody + 6, 7, 8, 67, 52, 67, 53, 67, 51}, 3, 0, 8},
      {"two-word no-operation", {1, 99, 22, 12345, 56, 126, 255}, 1, 99, kAny},
  };
  for (const Case& c : cases) {
    Stack s = run(c.body);
    EXPECT_EQ(s.depth, c.depth) << c.name;
    EXPECT_EQ(s.top, c.top) << c.name;
    if (c.below != kAny) {
      EXPECT_EQ(s.below, c.below) << c.name;
    }
  }
}

}  // namespace
}  // namespace ornqx
