// Run-time errors: `e` raises an error the program may ignore, `exer` a
// fatal one. Both end the player with status 26 unless ignored, printing
// one line on standard error.
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;

struct Errors {
  int32_t omitidos[128] = {};  // the ignore list
  int nomitidos = 0;
  bool ignore_errors = false;  // image flag: every `e` error is ignored
  int32_t v_function = 0;      // built-in running; -1 while painting the mouse pointer, -2 mode 8
  int32_t error_vpe = 0;       // mode 8 error recorded during the frame
  bool in_builtin = false;     // a built-in is running (for the error line)
};

// Raises run-time error n; returns only when it is ignored.
void e(Player& p, int n);
// Fatal error n; never returns.
[[noreturn]] void exer(Player& p, int n);
// Raises run-time error n with a meaning that names what failed (the
// number stays the one a program may ignore); returns only when ignored.
void e_with(Player& p, int n, const char* meaning);
// Fatal error with a message of its own (bad image, access outside memory...).
[[noreturn]] void fatal(Player& p, const char* what);

// The short meaning of error number n ("" when unknown).
const char* error_meaning(int n);

}  // namespace ornqx
