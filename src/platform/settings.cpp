#include "platform/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace ornqx {

const SettingName kSettingNames[16] = {
    {SettingKey::video, "ORNQX_VIDEO", "--video"},
    {SettingKey::clock, "ORNQX_CLOCK", "--clock"},
    {SettingKey::max_frames, "ORNQX_MAX_FRAMES", "--max-frames"},
    {SettingKey::capture, "ORNQX_CAPTURE", "--capture"},
    {SettingKey::capture_frames, "ORNQX_CAPTURE_FRAMES", "--capture-frames"},
    {SettingKey::input, "ORNQX_INPUT", "--input"},
    {SettingKey::audio, "ORNQX_AUDIO", "--audio"},
    {SettingKey::trace, "ORNQX_TRACE", "--trace"},
    {SettingKey::scale, "ORNQX_SCALE", "--scale"},
    {SettingKey::fullscreen, "ORNQX_FULLSCREEN", "--fullscreen"},
    {SettingKey::aspect, "ORNQX_ASPECT", "--aspect"},
    {SettingKey::splash, "ORNQX_SPLASH", "--splash"},
    {SettingKey::watchdog, "ORNQX_WATCHDOG", "--watchdog"},
    {SettingKey::files, "ORNQX_FILES", "--files"},
    {SettingKey::save_state, "ORNQX_SAVE_STATE", "--save-state"},
    {SettingKey::load_state, "ORNQX_LOAD_STATE", "--load-state"},
};

namespace {

constexpr int64_t kHeadlessWatchdogMs = 5000;

void warn(const std::string& source, const std::string& text, const char* problem, const char* used) {
  std::fprintf(stderr, "ornqx: warning: %s: \"%s\" %s; using %s\n", source.c_str(), text.c_str(), problem, used);
}

// A whole decimal number, nothing around it.
bool whole_number(const std::string& text, int64_t& out) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

// A switch given as 1 (on) or 0 (off).
bool read_switch(const std::string& source, const std::string& text, bool fallback) {
  if (text == "1") return true;
  if (text == "0") return false;
  warn(source, text, "is neither 1 (on) nor 0 (off)", fallback ? "1" : "0");
  return fallback;
}

}  // namespace

void Settings::set(SettingKey key, const std::string& source, const std::string& text) {
  switch (key) {
    case SettingKey::video:
      if (text == "headless") headless = true;
      else if (text == "window") headless = false;
      else {
        warn(source, text, "is not a video output (headless or window)", "a window");
        headless = false;
      }
      break;
    case SettingKey::clock:
      if (text == "virtual") clock_choice_ = ClockChoice::virtual_clock;
      else if (text == "real") clock_choice_ = ClockChoice::real;
      else {
        warn(source, text, "is not a clock (virtual or real)", "the default clock");
        clock_choice_ = ClockChoice::unset;
      }
      break;
    case SettingKey::max_frames: {
      int64_t n = 0;
      if (whole_number(text, n)) max_frames = n;
      else {
        warn(source, text, "is not a frame count (0 or more)", "no limit");
        max_frames = 0;
      }
      break;
    }
    case SettingKey::capture: capture_dir = text; break;
    case SettingKey::capture_frames: {
      capture_frames.clear();
      std::stringstream items(text);
      for (std::string item; std::getline(items, item, ',');) {
        int64_t n = 0;
        if (whole_number(item, n)) capture_frames.push_back(n);
        else if (!item.empty()) warn(source, item, "is not a frame number", "the other frames of the list");
      }
      break;
    }
    case SettingKey::input: input_script = text; break;
    case SettingKey::audio:
      if (text == "none" || (text.rfind("disk:", 0) == 0 && text.size() > 5)) audio = text;
      else {
        warn(source, text, "is not an audio output (none or disk:FILE)", "the audio device");
        audio.clear();
      }
      break;
    case SettingKey::trace: {
      trace_builtins = trace_instructions = false;
      std::stringstream items(text);
      for (std::string item; std::getline(items, item, ',');) {
        if (item == "builtins") trace_builtins = true;
        else if (item == "instructions") trace_instructions = true;
        else if (!item.empty()) warn(source, item, "is not a trace (builtins or instructions)", "no trace of it");
      }
      break;
    }
    case SettingKey::scale: {
      int64_t n = 0;
      if (whole_number(text, n) && n <= kMaxScale) scale = static_cast<int>(n);
      else {
        warn(source, text, "is not a window scale (1 to 16, or 0 to choose)", "the scale that fits the display");
        scale = 0;
      }
      break;
    }
    case SettingKey::fullscreen: fullscreen = read_switch(source, text, false); break;
    case SettingKey::aspect: aspect = read_switch(source, text, false); break;
    case SettingKey::splash: splash = read_switch(source, text, true); break;
    case SettingKey::watchdog: {
      char* end = nullptr;
      errno = 0;
      const double seconds = std::strtod(text.c_str(), &end);
      if (!text.empty() && *end == 0 && errno == 0 && std::isfinite(seconds) && seconds >= 0 && seconds < 1e9) {
        watchdog_ms = static_cast<int64_t>(seconds * 1000);
        watchdog_given_ = true;
      } else {
        warn(source, text, "is not a number of seconds (0 or more)", "the default watchdog");
        watchdog_given_ = false;
      }
      break;
    }
    case SettingKey::files:
      if (text == "any") files_anywhere = true;
      else if (text == "game") files_anywhere = false;
      else {
        warn(source, text, "is not a file reach (game or any)", "game (the game's folder only)");
        files_anywhere = false;
      }
      break;
    case SettingKey::save_state: {
      const size_t colon = text.find(':');
      int64_t n = 0;
      if (colon != std::string::npos && whole_number(text.substr(0, colon), n) && n > 0 && colon + 1 < text.size()) {
        save_state_frame = n;
        save_state_path = text.substr(colon + 1);
      } else {
        warn(source, text, "is not FRAME:FILE (a frame from 1 on and a file)", "no save");
        save_state_frame = 0;
        save_state_path.clear();
      }
      break;
    }
    case SettingKey::load_state: load_state_path = text; break;
  }
}

void Settings::read_environment() {
  for (const SettingName& name : kSettingNames) {
    const char* text = std::getenv(name.variable);
    if (text && *text) set(name.key, name.variable, text);
  }
}

void Settings::derive() {
  virtual_clock = clock_choice_ == ClockChoice::virtual_clock || (headless && clock_choice_ != ClockChoice::real);
  if (!watchdog_given_) watchdog_ms = headless ? kHeadlessWatchdogMs : 0;
}

Settings Settings::from_environment() {
  Settings s;
  s.read_environment();
  s.derive();
  return s;
}

}  // namespace ornqx
