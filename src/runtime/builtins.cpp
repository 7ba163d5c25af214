// The built-in dispatcher, the table of the 166 built-ins, and the helpers
// every built-in uses.
#include "runtime/builtin.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "runtime/errors.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {

namespace {

constexpr BuiltinInfo kTable[] = {
#define BUILTIN(number, name, args, routine) {number, name, args, &builtin::routine},
#include "runtime/builtins.def"
#undef BUILTIN
};
static_assert(sizeof kTable / sizeof kTable[0] == kBuiltinCount);

constexpr bool numbered_in_order() {
  for (int i = 0; i < kBuiltinCount; i++)
    if (kTable[i].number != i) return false;
  return true;
}
static_assert(numbered_in_order(), "the built-in list must be in number order");

// The arguments that are texts (bit i: argument i), shown in the trace as
// their address followed by the text.
struct TextArguments {
  const char* name;
  unsigned mask;
};
constexpr TextArguments kTextArguments[] = {
    {"load_pal", 1},  {"load_fpg", 1},    {"load_fnt", 1},        {"load", 1},         {"load_wld", 1},
    {"load_song", 1}, {"load_screen", 1}, {"start_fli", 1},       {"fopen", 3},        {"chdir", 1},
    {"mkdir", 1},     {"remove", 1},      {"calculate", 1},       {"compress_file", 1}, {"uncompress_file", 1},
    {"encode_file", 1}, {"decode_file", 1}, {"strlen", 1},        {"strupr", 1},       {"strlwr", 1},
    {"strcmp", 3},    {"strstr", 3},      {"strcpy", 3},          {"strcat", 3},       {"write", 16},
    {"get_dirinfo", 1},
};
constexpr size_t kTracedTextLength = 60;

unsigned text_argument_mask(const char* name) {
  for (const TextArguments& t : kTextArguments)
    if (std::strcmp(t.name, name) == 0) return t.mask;
  return 0;
}

// A text in double quotes, with quotes, backslashes and control bytes
// escaped and long texts cut.
void trace_text(const Player& p, int32_t v) {
  char scratch[2];
  const std::string_view text = text_arg(p, v, scratch);
  std::fputs(" \"", stderr);
  for (size_t i = 0; i < text.size() && i < kTracedTextLength; i++) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') std::fprintf(stderr, "\\%c", c);
    else if (c < 32 || c == 127) std::fprintf(stderr, "\\x%02X", c);
    else std::fputc(c, stderr);
  }
  std::fputs(text.size() > kTracedTextLength ? "...\"" : "\"", stderr);
}

void trace_call(Player& p, const BuiltinInfo& b, int32_t first_arg_index, const int32_t* args_copy) {
  std::fprintf(stderr, "builtin %s(", b.name);
  const unsigned texts = text_argument_mask(b.name);
  for (int i = 0; i < b.args; i++) {
    std::fprintf(stderr, i ? ", %d" : "%d", args_copy[i]);
    if (texts >> i & 1) trace_text(p, args_copy[i]);
  }
  if (p.vm.sp >= first_arg_index)
    std::fprintf(stderr, ") -> %d\n", p.vm.stack[first_arg_index]);
  else
    std::fprintf(stderr, ")\n");
}

// Built-ins with effects on the host's files, refused when sandboxed.
bool touches_host_files(const char* name) {
  static const char* const kNames[] = {"save", "fopen", "fwrite", "chdir", "mkdir", "remove", "setdrive",
                                       "encode_file", "decode_file", "compress_file", "uncompress_file",
                                       "save_map", "save_pcx"};
  for (const char* n : kNames)
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

}  // namespace

const BuiltinInfo& builtin_info(int number) { return kTable[number]; }

unsigned builtin_text_arguments(int number) {
  return number >= 0 && number < kBuiltinCount ? text_argument_mask(kTable[number].name) : 0;
}

void call_builtin(Player& p, int k) {
  Vm& vm = p.vm;
  p.timing.builtin_start_clock = p.timing.clock;
  p.errors.running_builtin = k;
  if (k >= kBuiltinCount) return;  // numbers above the table do nothing
  const BuiltinInfo& b = kTable[k];
  if (p.settings.sandboxed && touches_host_files(b.name)) fatal(p, "built-in refused in the sandbox");
  if (vm.sp - b.args < 0) fatal(p, "evaluation stack underflow in a built-in call");
  if (b.args == 0 && vm.sp >= kStackLimit) stack_fault(p, "evaluation stack overflow");
  int32_t first = vm.sp - b.args + 1;
  int32_t saved[9] = {};
  bool trace = p.settings.trace_builtins;
  DebugHooks* const debug = p.debug.get();
  if (trace || debug)
    for (int i = 0; i < b.args && i < 9; i++) saved[i] = vm.stack[first + i];
  if (debug) debug->builtin_calling(p, k, first);
  p.errors.in_builtin = true;
  b.routine(p);
  p.errors.in_builtin = false;
  if (trace) trace_call(p, b, first, saved);
  if (debug) debug->builtin_returned(p, k, saved, b.args, vm.sp >= first, vm.sp >= first ? vm.stack[first] : 0);
}

void ret(Player& p, int n, int32_t value) {
  p.vm.sp = p.vm.sp - n + 1;
  p.vm.stack[p.vm.sp] = value;
}

bool address_allowed(const Player& p, int64_t a) {
  if (a > 0 && a <= p.vm.process_area_end) return true;
  return inside_memory_block(p, a);
}

bool range_allowed(const Player& p, int64_t a, int64_t n) {
  if (n <= 0) return address_allowed(p, a);
  if (!address_allowed(p, a) || !address_allowed(p, a + n - 1)) return false;
  return p.vm.valid_word(a) && p.vm.valid_word(a + n - 1);
}

std::string_view text_arg(const Player& p, int32_t v, char (&scratch)[2]) {
  if (v >= 0 && v <= 255) {
    scratch[0] = static_cast<char>(v);
    scratch[1] = 0;
    return std::string_view(scratch, v ? 1 : 0);
  }
  if (!p.vm.is_string_address(v) || !p.vm.valid_word(v)) return std::string_view("", 0);  // never a null pointer
  const char* s = reinterpret_cast<const char*>(p.vm.memb) + static_cast<uint64_t>(v) * 4;
  uint64_t room = p.vm.mem_bytes - static_cast<uint64_t>(v) * 4;
  const void* end = std::memchr(s, 0, room);
  return std::string_view(s, end ? static_cast<const char*>(end) - s : room);
}

namespace builtin {

// A built-in whose subsystem is not built yet stops the player and says so.
void not_built(Player& p) {
  char what[96];
  std::snprintf(what, sizeof what, "built-in %s is not implemented", builtin_info(p.errors.running_builtin).name);
  fatal(p, what);
}

// `system` and the network built-ins have no effect in this player. Unlike
// the original, which left the stack as it was, they take their arguments
// and leave 0, so that a program's stack stays balanced.
void system(Player& p) { ret(p, 1, 0); }
void net_join_game(Player& p) { ret(p, 3, 0); }
void net_get_games(Player& p) { ret(p, 1, 0); }

// ignore_error (n): adds n to the ignore list (127 entries at most).
void ignore_error(Player& p) {
  Errors& er = p.errors;
  int32_t n = arg(p, 1, 0);
  bool listed = false;
  for (int i = 0; i < er.ignored_count; i++) listed |= er.ignored[i] == n;
  if (er.ignored_count >= Errors::kIgnoredCapacity) {
    raise_error(p, error::too_many_ignored);
  } else if (!listed) {
    er.ignored[er.ignored_count++] = n;
  }
  ret(p, 1, 0);
}

// set_fps (rate, skips): result is the rate actually set.
void set_fps(Player& p) {
  int32_t rate = arg(p, 2, 0), skips = arg(p, 2, 1);
  Timing& t = p.timing;
  t.max_skipped_frames = skips < 0 ? 0 : skips > 10 ? 10 : skips;
  rate = rate < 4 ? 4 : rate > 100 ? 100 : rate;
  t.frame_period = 100.0 / rate;
  ret(p, 2, rate);
}

}  // namespace builtin

}  // namespace ornqx
