// The player's settings: read from the settings files, then from the
// ORNQX_* environment variables, then from the command line's options; a
// later source wins. Every value is checked; a bad one gets one warning on
// standard error naming where it came from (a file and key, a variable or
// an option), the value and what is used instead.
//
// Every setting is one row of one table (settings.cpp): its key in the
// settings file, its variable, its option, the value name and help the
// option shows, and the function that checks its text. Adding a setting is
// a field below and a row there.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hot_keys.h"

namespace ornqx {

struct Settings;

// One setting, as the settings file, a variable and an option name it.
struct SettingSpec {
  const char* file_key;    // scale (in settings.toml)
  const char* variable;    // ORNQX_SCALE
  const char* option;      // --scale
  // The option's value in its help ("N"); null when the option is a flag,
  // which stands for `flag_text` (--no-splash for ORNQX_SPLASH=0).
  const char* value_name;
  const char* flag_text;
  const char* help;
  // Checks the text and sets the setting; a bad text gets one warning
  // naming `source` and the value used instead.
  void (*read)(Settings& s, const std::string& source, const std::string& text);
};

// Every setting, in the order the help lists them.
std::span<const SettingSpec> setting_specs();

// Largest window scale a user may ask for.
inline constexpr int kMaxScale = 16;

struct Settings {
  bool headless = false;         // ORNQX_VIDEO=headless
  bool virtual_clock = false;    // ORNQX_CLOCK=virtual (default when headless)
  int64_t max_frames = 0;        // ORNQX_MAX_FRAMES, 0 = no limit
  std::string capture_dir;       // ORNQX_CAPTURE
  std::vector<int64_t> capture_frames;  // ORNQX_CAPTURE_FRAMES (empty = all)
  std::string input_script;      // ORNQX_INPUT
  std::string audio;             // ORNQX_AUDIO: "", "none" or "disk:FILE"
  bool trace_builtins = false;   // ORNQX_TRACE=builtins
  bool trace_instructions = false;  // ORNQX_TRACE=instructions
  int scale = 0;                 // ORNQX_SCALE, 0 = choose
  bool fullscreen = false;       // ORNQX_FULLSCREEN=1
  bool aspect = false;           // ORNQX_ASPECT=1
  bool splash = true;            // ORNQX_SPLASH=0 skips it
  // ORNQX_WATCHDOG=S: a frame whose processes run S seconds ends the run;
  // 0 = never. Off by default with a window (its close request is heeded
  // instead), a few seconds by default without one.
  int64_t watchdog_ms = 0;
  // ORNQX_FILES=any: the file built-ins may reach outside the game's folder.
  bool files_anywhere = false;
  std::string record_file;       // ORNQX_RECORD: the session is recorded to this file
  std::string replay_file;       // ORNQX_REPLAY: the session is replayed from this recording
  // ORNQX_PAUSE_UNFOCUSED=1: the game pauses while its window does not
  // have the keyboard.
  bool pause_unfocused = false;
  // The player's own hot keys (bound again in the settings file's [keys]
  // and [controller] tables).
  HotKeyBindings hot_keys = default_hot_keys();
  // Set by fuzz targets: built-ins that write, remove or change files and
  // directories of the host stop the player instead.
  bool sandboxed = false;
  // ORNQX_DEBUG=1, --debug: the debugger's console (and overlay) beside the game.
  bool debug = false;
  // ORNQX_SAVE_STATE=FRAME:FILE: the game's state is saved to FILE at the
  // end of that frame (0 = never).
  int64_t save_state_frame = 0;
  std::string save_state_path;
  // ORNQX_LOAD_STATE=FILE: the run starts from the state in FILE.
  std::string load_state_path;

  // How the clock and the watchdog were given: their defaults follow the
  // video, so they are settled by derive().
  enum class ClockChoice { unset, virtual_clock, real };
  ClockChoice clock_choice = ClockChoice::unset;
  bool watchdog_given = false;

  // The variables, checked, with the defaults derived.
  static Settings from_environment();

  // Reads every ORNQX_* variable that is set and not empty.
  void read_environment();
  // The defaults that depend on other settings (the clock and the watchdog
  // follow the video), once everything is read.
  void derive();
};

// The setting a settings-file key, a variable or an option names; null
// when none does.
const SettingSpec* setting_by_file_key(const std::string& key);
const SettingSpec* setting_by_variable(std::string_view variable);

// One warning about a bad value: "SOURCE: "TEXT" PROBLEM; using USED".
void warn_setting(const std::string& source, const std::string& text, const char* problem, const char* used);

}  // namespace ornqx
