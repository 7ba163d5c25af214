// Run-time errors: `raise_error` raises an error the program may ignore,
// `raise_fatal` a fatal one. Both end the player with status 26 unless
// ignored, printing one line on standard error.
#pragma once
#include <cstdint>
#include <string_view>

namespace ornqx {

struct Player;

// The error numbers as named constants: error::file_not_found is 105.
namespace error {
enum Number : int32_t {
#define RUNTIME_ERROR(number, name, meaning) name = number,
#include "runtime/errors.def"
#undef RUNTIME_ERROR
};
}  // namespace error

// What Errors::running_builtin holds when no built-in is behind an error.
inline constexpr int32_t kPaintingPointer = -1;  // painting the mouse pointer: errors are dropped
inline constexpr int32_t kDrawingWorld = -2;     // drawing the mode 8 views

struct Errors {
  static constexpr int kIgnoredCapacity = 127;  // ignore_error takes this many numbers
  int32_t ignored[kIgnoredCapacity + 1] = {};   // the error numbers the program ignores
  int ignored_count = 0;
  bool ignore_errors = false;   // image flag: every raise_error error is ignored
  int32_t running_builtin = 0;  // built-in running, or kPaintingPointer / kDrawingWorld
  int32_t world_error = 0;      // mode 8 error recorded during the frame, raised at its end
  bool in_builtin = false;      // a built-in is running (for the error line)
};

// Raises run-time error n; returns only when it is ignored.
void raise_error(Player& p, int32_t n);
// Raises run-time error n with a meaning that names what failed (the
// number stays the one a program may ignore); returns only when ignored.
void raise_error_saying(Player& p, int32_t n, const char* meaning);
// Raises run-time error n about a file, naming it: `error 105: file not
// found: "title.fpg"`; returns only when ignored.
void raise_file_error(Player& p, int32_t n, std::string_view file);
// Fatal error n; never returns.
[[noreturn]] void raise_fatal(Player& p, int32_t n);
// Fatal error with a message of its own (bad image, access outside memory...).
[[noreturn]] void fatal(Player& p, const char* what);

// The short meaning of error number n ("run-time error" when unknown).
const char* error_meaning(int32_t n);

}  // namespace ornqx
