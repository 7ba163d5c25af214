#include "platform/settings.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace ornqx {

namespace {
constexpr int64_t kHeadlessWatchdogMs = 5000;
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
}  // namespace

Settings Settings::from_environment() {
  Settings s;
  s.headless = std::strcmp(env("ORNQX_VIDEO"), "headless") == 0;
  const char* clock = env("ORNQX_CLOCK");
  s.virtual_clock = std::strcmp(clock, "virtual") == 0 || (s.headless && std::strcmp(clock, "real") != 0);
  s.max_frames = std::atoll(env("ORNQX_MAX_FRAMES"));
  if (s.max_frames < 0) s.max_frames = 0;
  s.capture_dir = env("ORNQX_CAPTURE");
  std::stringstream frames(env("ORNQX_CAPTURE_FRAMES"));
  for (std::string item; std::getline(frames, item, ',');)
    if (!item.empty()) s.capture_frames.push_back(std::atoll(item.c_str()));
  s.input_script = env("ORNQX_INPUT");
  s.audio = env("ORNQX_AUDIO");
  const char* trace = env("ORNQX_TRACE");
  s.trace_builtins = std::strstr(trace, "builtins") != nullptr;
  s.trace_instructions = std::strstr(trace, "instructions") != nullptr;
  s.scale = std::atoi(env("ORNQX_SCALE"));
  s.fullscreen = std::strcmp(env("ORNQX_FULLSCREEN"), "1") == 0;
  s.aspect = std::strcmp(env("ORNQX_ASPECT"), "1") == 0;
  s.splash = std::strcmp(env("ORNQX_SPLASH"), "0") != 0;
  const char* watchdog = env("ORNQX_WATCHDOG");
  if (*watchdog) s.watchdog_ms = static_cast<int64_t>(std::atof(watchdog) * 1000);
  else if (s.headless) s.watchdog_ms = kHeadlessWatchdogMs;
  if (s.watchdog_ms < 0) s.watchdog_ms = 0;
  s.files_anywhere = std::strcmp(env("ORNQX_FILES"), "any") == 0;
  return s;
}

}  // namespace ornqx
