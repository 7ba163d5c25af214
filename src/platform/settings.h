// Settings read once from the ORNQX_* environment variables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ornqx {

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
  // Set by fuzz targets: built-ins that write, remove or change files and
  // directories of the host stop the player instead.
  bool sandboxed = false;

  static Settings from_environment();
};

}  // namespace ornqx
