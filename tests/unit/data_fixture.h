// A fresh player with a memory image, for calling the data built-ins through
// the dispatcher and reading what they leave.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/builtin.h"
#include "runtime/exit.h"
#include "runtime/player.h"

namespace ornqx::test {

class DataBuiltins : public ::testing::Test {
 protected:
  static constexpr uint32_t kCapacity = 0x10000;
  Player p;

  void SetUp() override { ASSERT_TRUE(p.vm.allocate(kCapacity)); }

  struct Outcome {
    int32_t result = 0;
    int error = 0;  // the run-time error that ended the player, 0 = none
  };

  // Calls built-in `number` with `args`; an error that ends the player is
  // read back from the line it prints.
  Outcome run(int number, std::initializer_list<int32_t> args) {
    p.vm.sp = 0;
    for (int32_t a : args) p.vm.stack[++p.vm.sp] = a;
    Outcome o;
    ::testing::internal::CaptureStderr();
    try {
      call_builtin(p, number);
    } catch (const PlayerExit&) {
      const std::string err = ::testing::internal::GetCapturedStderr();
      if (std::sscanf(err.c_str(), "ornqx: error %d", &o.error) != 1) o.error = -1;
      return o;
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.vm.sp, 1) << "built-in " << number << " must leave one result";
    o.result = p.vm.stack[1];
    return o;
  }

  int32_t call(int number, std::initializer_list<int32_t> args) {
    Outcome o = run(number, args);
    EXPECT_EQ(o.error, 0) << "built-in " << number;
    return o.result;
  }

  void ignore(int n) { p.errors.ignored[p.errors.ignored_count++] = n; }

  // A string variable of `capacity` characters at word `at`, holding `text`.
  int32_t string_var(int32_t at, uint32_t capacity, std::string_view text) {
    p.vm.mem[at - 1] = static_cast<int32_t>(0xDAD00000u | (capacity - 1));
    std::memset(p.vm.memb + at * 4, 0, capacity + 1);
    std::memcpy(p.vm.memb + at * 4, text.data(), text.size());
    return at;
  }
  // A string constant (no header) at word `at`.
  int32_t constant(int32_t at, std::string_view text) {
    std::memcpy(p.vm.memb + at * 4, text.data(), text.size());
    p.vm.memb[at * 4 + static_cast<int64_t>(text.size())] = 0;
    return at;
  }
  std::string text(int32_t at) const { return reinterpret_cast<const char*>(p.vm.memb + at * 4); }
};

}  // namespace ornqx::test
