// The player's settings: read from the ORNQX_* environment variables, then
// from the command line's options, which win. Every value is checked; a bad
// one gets one warning on standard error naming the variable or option, the
// value and what is used instead.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ornqx {

// One setting, as a variable (ORNQX_SCALE) or an option (--scale) names it.
enum class SettingKey {
  video, clock, max_frames, capture, capture_frames, input, audio, trace,
  scale, fullscreen, aspect, splash, watchdog, files, save_state, load_state,
};

// The variable and option names of every setting.
struct SettingName {
  SettingKey key;
  const char* variable;  // ORNQX_SCALE
  const char* option;    // --scale
};
extern const SettingName kSettingNames[16];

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
  // ORNQX_SAVE_STATE=FRAME:FILE: the game's state is saved to FILE at the
  // end of that frame (0 = never).
  int64_t save_state_frame = 0;
  std::string save_state_path;
  // ORNQX_LOAD_STATE=FILE: the run starts from the state in FILE.
  std::string load_state_path;
  // Set by fuzz targets: built-ins that write, remove or change files and
  // directories of the host stop the player instead.
  bool sandboxed = false;

  // The variables, checked, with the defaults derived.
  static Settings from_environment();

  // Reads every ORNQX_* variable that is set and not empty.
  void read_environment();
  // Sets one setting from its text; `source` names where the text came from
  // (ORNQX_SCALE or --scale) in the warning a bad value gets.
  void set(SettingKey key, const std::string& source, const std::string& text);
  // The defaults that depend on other settings (the clock and the watchdog
  // follow the video), once everything is read.
  void derive();

 private:
  enum class ClockChoice { unset, virtual_clock, real };
  ClockChoice clock_choice_ = ClockChoice::unset;
  bool watchdog_given_ = false;
};

}  // namespace ornqx
