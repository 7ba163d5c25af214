// What a built-in needs: its arguments on the evaluation stack, the way it
// leaves its result, the address rule, and texts given as arguments.
//
// Calling convention: the program pushes the arguments left to right; the
// built-in leaves one result in place of the first argument (a built-in
// without arguments pushes it). The dispatcher has checked that the stack
// holds the arguments before the routine runs.
#pragma once
#include <cstdint>
#include <string_view>

#include "runtime/player.h"

namespace ornqx {

using BuiltinRoutine = void (*)(Player&);

struct BuiltinInfo {
  int number;
  const char* name;
  int args;
  BuiltinRoutine routine;
};

// The table of the 166 built-ins, in number order.
const BuiltinInfo& builtin_info(int number);
inline constexpr int kBuiltinCount = 166;
// Which arguments of built-in `number` are texts (bit i: argument i), for
// traces and the debugger.
unsigned builtin_text_arguments(int number);

// Runs built-in k (the dispatcher `function`); k above 165 does nothing.
void call_builtin(Player& p, int k);

// Argument i (0-based) of a built-in that takes n arguments.
inline int32_t arg(const Player& p, int n, int i) { return p.vm.stack[p.vm.sp - n + 1 + i]; }
// Leaves the result of a built-in that takes n arguments.
void ret(Player& p, int n, int32_t value);

// The address rule: word index a is usable by a built-in.
bool address_allowed(const Player& p, int64_t a);
// Every word of [a, a + n) is usable and inside mem.
bool range_allowed(const Player& p, int64_t a, int64_t n);

// A text argument as a view of its bytes: a character 0..255 stands for the
// one-character string (0 for the empty string); a string address reads up
// to its terminating zero, never past the end of mem. Other values give the
// empty text. `scratch` holds the character case.
std::string_view text_arg(const Player& p, int32_t v, char (&scratch)[2]);

namespace builtin {
#define BUILTIN(number, name, args, routine) void routine(Player& p);
#include "runtime/builtins.def"
#undef BUILTIN
}  // namespace builtin

}  // namespace ornqx

namespace ornqx {
// Address rule, second half: inside a block handed out by `malloc`.
bool inside_memory_block(const Player& p, int64_t a);
}  // namespace ornqx
