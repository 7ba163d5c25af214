/*
 * Turns an error number into one line on standard error and a PlayerExit that unwinds to main.
 * Errors the program may ignore all pass through raise_error_saying, which alone consults the
 * ignore settings; raise_fatal and fatal go round it. The place in the line is read from Errors
 * and the vm at that moment.
 */
#include "runtime/errors.h"

#include <cstdio>
#include <string>

#include "runtime/builtin.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "runtime/startup.h"

namespace ornqx {

namespace {

struct Meaning {
  int32_t n;
  const char* text;
};

// Expands the same errors.def as the error enum, so an entry added there reaches both.
constexpr Meaning kMeanings[] = {
#define RUNTIME_ERROR(number, name, meaning) {number, meaning},
#include "runtime/errors.def"
#undef RUNTIME_ERROR
};

[[noreturn]] void leave(const char* line) {
  std::fprintf(stderr, "%s\n", line);
  std::fflush(stderr);
  throw PlayerExit{kExitStatus};
}

// "(in NAME at ip X)": the built-in running, or the process.
void where(Player& p, char* out, size_t size) {
  // The range test keeps negative markers such as kDrawingWorld (-2) from indexing the built-ins;
  // those errors name the process instead.
  if (p.errors.in_builtin && p.errors.running_builtin >= 0 && p.errors.running_builtin < kBuiltinCount)
    std::snprintf(out, size, "in %s at ip %d", builtin_info(p.errors.running_builtin).name, p.vm.ip);
  else
    std::snprintf(out, size, "in process %d at ip %d", p.vm.id, p.vm.ip);
}

[[noreturn]] void leave_with_error(Player& p, int32_t n, const char* meaning) {
  char at[96], line[384];
  where(p, at, sizeof at);
  std::snprintf(line, sizeof line, "ornqx: error %d: %s (%s)", n, meaning, at);
  leave(line);
}

}  // namespace

const char* error_meaning(int32_t n) {
  for (const Meaning& m : kMeanings)
    if (m.n == n) return m.text;
  return "run-time error";
}

void raise_error(Player& p, int32_t n) { raise_error_saying(p, n, error_meaning(n)); }

void raise_file_error(Player& p, int32_t n, std::string_view file) {
  std::string meaning = error_meaning(n);
  meaning += ": \"";
  meaning += file;
  meaning += '"';
  raise_error_saying(p, n, meaning.c_str());
}

void raise_error_saying(Player& p, int32_t n, const char* meaning) {
  Errors& er = p.errors;
  if (er.running_builtin == kPaintingPointer) return;  // painting the mouse pointer never stops the player
  // With 105 in the list, raise_error(p, 105) returns here, so callers must be able to carry on
  // after it.
  for (int i = 0; i < er.ignored_count; i++)
    if (er.ignored[i] == n) return;
  if (er.ignore_errors) return;
  leave_with_error(p, n, meaning);
}

void raise_fatal(Player& p, int32_t n) { leave_with_error(p, n, error_meaning(n)); }

void fatal(Player& p, const char* what) {
  char at[96], line[384];
  where(p, at, sizeof at);
  std::snprintf(line, sizeof line, "ornqx: error: %s (%s)", what, at);
  leave(line);
}

}  // namespace ornqx
