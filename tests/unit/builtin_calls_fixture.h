// Test support: calling one built-in directly with its arguments on the
// stack, and reading the run-time error it raises.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "runtime/builtin.h"
#include "runtime/player.h"
#include "runtime/exit.h"

namespace ornqx::testing_calls {

// Calls a built-in with its arguments on the stack; its result.
inline int32_t call(Player& p, BuiltinRoutine r, std::initializer_list<int32_t> args) {
  p.vm.sp = 0;
  for (int32_t a : args) p.vm.stack[++p.vm.sp] = a;
  r(p);
  return p.vm.stack[p.vm.sp];
}

// The run-time error a call raises (the program ignoring none), or 0.
inline int error_of(Player& p, BuiltinRoutine r, std::initializer_list<int32_t> args) {
  ::testing::internal::CaptureStderr();
  try {
    call(p, r, args);
  } catch (const PlayerExit&) {
    std::string err = ::testing::internal::GetCapturedStderr();
    size_t at = err.find("error ");
    return at == std::string::npos ? -1 : std::atoi(err.c_str() + at + 6);
  }
  ::testing::internal::GetCapturedStderr();
  return 0;
}

// With error n ignored: the call's result.
inline int32_t ignoring(Player& p, int n, BuiltinRoutine r, std::initializer_list<int32_t> args) {
  p.errors.ignored[p.errors.ignored_count++] = n;
  int32_t v = call(p, r, args);
  p.errors.ignored_count--;
  return v;
}

}  // namespace ornqx::testing_calls
