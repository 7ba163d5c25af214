/*
 * Turns setting texts into the fields of Settings through one table, kSettings, in which each
 * entry pairs a setting's names with the function that reads its text. The environment pass and
 * the lookups by file key or variable go through that table, so a setting added there is known to
 * them at once. A reader given bad text warns and falls back to a stated choice instead of
 * stopping the player. Choices that depend on several settings, the clock and the watchdog, are
 * left to derive(), which must run after the readers.
 */
#include "platform/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace ornqx {

namespace {

// Five seconds, used by derive() for a headless run that was given no valid watchdog.
constexpr int64_t kHeadlessWatchdogMs = 5000;

// A whole decimal number, nothing around it.
bool whole_number(const std::string& text, int64_t& out) {
  // Eighteen digits fit in int64_t whatever they are, so strtoll cannot overflow. Nineteen might
  // not, and are refused even when they are leading zeros. On failure `out` keeps its value.
  if (text.empty() || text.size() > 18) return false;
  // Signs and spaces are refused here too, so a number that passes is never negative and callers
  // need to check only an upper bound or zero.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// A switch given as 1 (on) or 0 (off).
bool read_switch(const std::string& source, const std::string& text, bool fallback) {
  if (text == "1") return true;
  if (text == "0") return false;
  warn_setting(source, text, "is neither 1 (on) nor 0 (off)", fallback ? "1" : "0");
  return fallback;
}

// Each item of a comma-separated list, empty items skipped.
template <typename Item>
void for_each_item(const std::string& text, Item item) {
  // Items are not trimmed: "3, 7" gives "3" and " 7", and whole_number refuses the second for its
  // space.
  std::stringstream items(text);
  for (std::string one; std::getline(items, one, ',');)
    if (!one.empty()) item(one);
}

void read_video(Settings& s, const std::string& source, const std::string& text) {
  // An unknown word leaves the window on, even if an earlier reading had chosen headless.
  s.headless = text == "headless";
  if (!s.headless && text != "window") warn_setting(source, text, "is not a video output (headless or window)", "a window");
}

void read_clock(Settings& s, const std::string& source, const std::string& text) {
  using Choice = Settings::ClockChoice;
  // Unset is a state of its own, not a clock: it lets derive() choose by whether the run is
  // headless.
  s.clock_choice = text == "virtual" ? Choice::virtual_clock : text == "real" ? Choice::real : Choice::unset;
  if (s.clock_choice == Choice::unset)
    warn_setting(source, text, "is not a clock (virtual or real)", "the default clock");
}

void read_max_frames(Settings& s, const std::string& source, const std::string& text) {
  if (whole_number(text, s.max_frames)) return;
  warn_setting(source, text, "is not a frame count (0 or more)", "no limit");
  // whole_number left the field as it was, so a limit from an earlier reading has to be dropped
  // here to make the warning true.
  s.max_frames = 0;
}

void read_capture(Settings& s, const std::string&, const std::string& text) { s.capture_dir = text; }

void read_capture_frames(Settings& s, const std::string& source, const std::string& text) {
  // A new list replaces the earlier one instead of adding to it.
  s.capture_frames.clear();
  for_each_item(text, [&](const std::string& item) {
    int64_t n = 0;
    // One bad item does not spoil the list: "3,x,7" warns about x and keeps 3 and 7.
    if (whole_number(item, n)) s.capture_frames.push_back(n);
    else warn_setting(source, item, "is not a frame number", "the other frames of the list");
  });
}

void read_input(Settings& s, const std::string&, const std::string& text) { s.input_script = text; }
void read_record(Settings& s, const std::string&, const std::string& text) { s.record_file = text; }
void read_replay(Settings& s, const std::string&, const std::string& text) { s.replay_file = text; }

void read_audio(Settings& s, const std::string& source, const std::string& text) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // prefix is five characters long, hence "disk:" without a file name is refused.
  const bool disk = text.rfind("disk:", 0) == 0 && text.size() > 5;
  // The text is stored whole, with its "disk:" prefix; empty stands for the audio device.
  s.audio = text == "none" || disk ? text : "";
  if (s.audio.empty())
    warn_setting(source, text, "is not an audio output (none or disk:FILE)", "the audio device");
}

void read_trace(Settings& s, const std::string& source, const std::string& text) {
  // Both are switched off first, so the list states the full choice: "builtins" alone ends an
  // instruction trace set earlier.
  s.trace_builtins = s.trace_instructions = false;
  for_each_item(text, [&](const std::string& item) {
    if (item == "builtins") s.trace_builtins = true;
    else if (item == "instructions") s.trace_instructions = true;
    else warn_setting(source, item, "is not a trace (builtins or instructions)", "no trace of it");
  });
}

void read_scale(Settings& s, const std::string& source, const std::string& text) {
  int64_t n = 0;
  // The bound is tested before the value is narrowed to int. Zero passes and means the same as the
  // fallback: the scale is chosen to fit.
  const bool good = whole_number(text, n) && n <= kMaxScale;
  s.scale = good ? static_cast<int>(n) : 0;
  if (!good)
    warn_setting(source, text, "is not a window scale (1 to 16, or 0 to choose)", "the scale that fits the display");
}

void read_fullscreen(Settings& s, const std::string& source, const std::string& text) {
  s.fullscreen = read_switch(source, text, false);
}
void read_aspect(Settings& s, const std::string& source, const std::string& text) {
  s.aspect = read_switch(source, text, false);
}
void read_splash(Settings& s, const std::string& source, const std::string& text) {
  // The fallback is on, unlike the other switches, because the option for this one turns it off:
  // --no-splash has the flag text "0".
  s.splash = read_switch(source, text, true);
}

void read_watchdog(Settings& s, const std::string& source, const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(text.c_str(), &end);
  // Empty text needs its own test, since strtod stops at once and *end is 0 there as well. errno
  // catches overflow, isfinite refuses "inf" and "nan", and the upper bound keeps the milliseconds
  // well inside int64_t.
  s.watchdog_given = !text.empty() && *end == 0 && errno == 0 && std::isfinite(seconds) && seconds >= 0 && seconds < 1e9;
  // The fraction counts down to the millisecond: "2.5" gives 2500. After bad text watchdog_given
  // is false, so derive() replaces whatever watchdog_ms held.
  if (s.watchdog_given) s.watchdog_ms = static_cast<int64_t>(seconds * 1000);
  else warn_setting(source, text, "is not a number of seconds (0 or more)", "the default watchdog");
}

void read_files(Settings& s, const std::string& source, const std::string& text) {
  // Only the exact word "any" widens the reach; a misspelt value keeps to the game's folder.
  s.files_anywhere = text == "any";
  if (!s.files_anywhere && text != "game")
    warn_setting(source, text, "is not a file reach (game or any)", "game (the game's folder only)");
}

void read_pause_unfocused(Settings& s, const std::string& source, const std::string& text) {
  s.pause_unfocused = read_switch(source, text, false);
}

void read_debug(Settings& s, const std::string& source, const std::string& text) {
  s.debug = read_switch(source, text, false);
}

void read_save_state(Settings& s, const std::string& source, const std::string& text) {
  const size_t colon = text.find(':');
  int64_t n = 0;
  // The split is at the first colon, so the file name may contain more of them: "120:a:b" means
  // frame 120 and file "a:b". Frame 0 is refused because it marks that no save is wanted.
  if (colon != std::string::npos && whole_number(text.substr(0, colon), n) && n > 0 && colon + 1 < text.size()) {
    s.save_state_frame = n;
    s.save_state_path = text.substr(colon + 1);
  } else {
    warn_setting(source, text, "is not FRAME:FILE (a frame from 1 on and a file)", "no save");
    // Frame and path are cleared together, so that a bad text cannot leave half of an earlier
    // request standing.
    s.save_state_frame = 0;
    s.save_state_path.clear();
  }
}

void read_load_state(Settings& s, const std::string&, const std::string& text) { s.load_state_path = text; }

// Every setting: file key, variable, option, value name, flag text, help,
// reader. The help lists them in this order.
constexpr SettingSpec kSettings[] = {
    {"fullscreen", "ORNQX_FULLSCREEN", "--fullscreen", nullptr, "1", "start in full screen (Alt+Enter toggles it)",
     read_fullscreen},
    {"scale", "ORNQX_SCALE", "--scale", "N", nullptr,
     "window scale factor, 1 to 16 (default: the largest that fits, at most 3)", read_scale},
    {"aspect", "ORNQX_ASPECT", "--aspect", nullptr, "1", "show 320 x 200-style modes stretched to 4:3", read_aspect},
    {"splash", "ORNQX_SPLASH", "--no-splash", nullptr, "0", "skip the start-up splash", read_splash},
    {"video", "ORNQX_VIDEO", "--headless", nullptr, "headless", "no window; the clock is virtual unless --clock real",
     read_video},
    {"clock", "ORNQX_CLOCK", "--clock", "virtual|real", nullptr, "virtual: time passes only when the player waits",
     read_clock},
    {"max_frames", "ORNQX_MAX_FRAMES", "--max-frames", "N", nullptr, "end the run normally after N frames (0: no limit)",
     read_max_frames},
    {"capture", "ORNQX_CAPTURE", "--capture", "DIR", nullptr, "write every presented frame as DIR/frameNNNNN.png",
     read_capture},
    {"capture_frames", "ORNQX_CAPTURE_FRAMES", "--capture-frames", "N,N,...", nullptr,
     "capture only these frames (1 = the first)", read_capture_frames},
    {"input", "ORNQX_INPUT", "--input", "FILE", nullptr, "scripted input, one event a line: FRAME EVENT ARGS",
     read_input},
    {"audio", "ORNQX_AUDIO", "--audio", "none|disk:FILE", nullptr,
     "no audio device, or the mixed sound written to FILE", read_audio},
    {"trace", "ORNQX_TRACE", "--trace", "builtins,instructions", nullptr,
     "one line per built-in call or instruction on standard error", read_trace},
    {"watchdog", "ORNQX_WATCHDOG", "--watchdog", "SECONDS", nullptr,
     "end a frame whose processes run this long (0: never)", read_watchdog},
    {"files", "ORNQX_FILES", "--files", "game|any", nullptr,
     "any: the file built-ins may reach outside the game's folder", read_files},
    {"record", "ORNQX_RECORD", "--record", "FILE", nullptr,
     "record the session (input, clock readings, random seed) to FILE", read_record},
    {"replay", "ORNQX_REPLAY", "--replay", "FILE", nullptr,
     "replay a recorded session frame for frame, with a window or without", read_replay},
    {"pause_unfocused", "ORNQX_PAUSE_UNFOCUSED", "--pause-unfocused", nullptr, "1",
     "pause the game while its window does not have the keyboard", read_pause_unfocused},
    {"debug", "ORNQX_DEBUG", "--debug", nullptr, "1",
     "open the debugger: its console on the terminal, F12 over the game (docs/debugger.md)", read_debug},
    {"save_state", "ORNQX_SAVE_STATE", "--save-state", "FRAME:FILE", nullptr,
     "save the game's state to FILE at the end of that frame", read_save_state},
    {"load_state", "ORNQX_LOAD_STATE", "--load-state", "FILE", nullptr,
     "start from the state saved in FILE (the image given as usual)", read_load_state},
};

}  // namespace

// The table lives as long as the program, so this span and the pointers returned by the lookups
// below stay valid.
std::span<const SettingSpec> setting_specs() { return kSettings; }

const SettingSpec* setting_by_file_key(const std::string& key) {
  // The match is exact, including case; an unknown key gives null, which the caller must check.
  for (const SettingSpec& entry : kSettings)
    if (key == entry.file_key) return &entry;
  return nullptr;
}

const SettingSpec* setting_by_variable(std::string_view variable) {
  for (const SettingSpec& entry : kSettings)
    if (variable == entry.variable) return &entry;
  return nullptr;
}

void warn_setting(const std::string& source, const std::string& text, const char* problem, const char* used) {
  std::fprintf(stderr, "ornqx: warning: %s: \"%s\" %s; using %s\n", source.c_str(), text.c_str(), problem, used);
}

void Settings::read_environment() {
  for (const SettingSpec& entry : kSettings) {
    const char* text = std::getenv(entry.variable);
    // A variable set to nothing counts as not set and brings no warning. The variable's name is
    // passed as the source, so a warning says where the bad text came from. Each reader writes
    // fields of its own, so the table's order does not affect the result.
    if (text && *text) entry.read(*this, entry.variable, text);
  }
}

void Settings::derive() {
  // An explicit choice wins: headless with "real" keeps the real clock, while headless with no
  // valid choice gets the virtual one.
  virtual_clock = clock_choice == ClockChoice::virtual_clock || (headless && clock_choice != ClockChoice::real);
  // In a window the default is 0, which means no watchdog. A given value is kept, including a
  // given 0 in a headless run.
  if (!watchdog_given) watchdog_ms = headless ? kHeadlessWatchdogMs : 0;
}

Settings Settings::from_environment() {
  Settings s;
  s.read_environment();
  // If further readers run on the result, derive() has to be called again; it works from the
  // stored choices, so repeating it does no harm.
  s.derive();
  return s;
}

}  // namespace ornqx
