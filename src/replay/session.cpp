// A session's start (the recording opened or read back, its settings), its
// event pump, and the joystick a recording reads the device into.
#include "replay/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "input/scripted_joystick.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "runtime/startup.h"

namespace ornqx {

namespace {

constexpr size_t kWriteBuffer = 64 * 1024;

[[noreturn]] void refuse(const std::string& what) {
  std::fprintf(stderr, "ornqx: %s\n", what.c_str());
  throw PlayerExit{kExitStatus};
}

bool read_file(const std::string& path, std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// The recorded settings, over the run's own: a replay runs as the session
// did. A wider file reach than the user gave is not taken on a
// recording's word.
void take_recorded_settings(Player& p) {
  Session& s = *p.session;
  for (const auto& [entry, value] : s.replay.settings) {
    const std::string source = s.path + " (" + entry->variable + ")";
    const std::string_view variable = entry->variable;
    if (variable == "ORNQX_FILES" && value == "any" && !p.settings.files_anywhere) {
      std::fprintf(stderr,
                   "ornqx: warning: %s was recorded with ORNQX_FILES=any; the replay keeps to the game's folder "
                   "(give --files any to replay it as recorded)\n",
                   s.path.c_str());
      continue;
    }
    const int64_t own_limit = p.settings.max_frames;
    entry->read(p.settings, source, value);
    // A shorter frame limit of the user's own still holds.
    if (variable == "ORNQX_MAX_FRAMES" && own_limit > 0 &&
        (p.settings.max_frames == 0 || own_limit < p.settings.max_frames))
      p.settings.max_frames = own_limit;
  }
}

// The recorded arguments when the replay is given none; arguments given
// that differ are kept (the user asked for them), with a warning.
void take_recorded_arguments(Player& p) {
  const Session& s = *p.session;
  if (!s.replay.has_arguments) return;  // recorded before arguments were
  const std::vector<std::string> given = program_arguments(p);
  if (given == s.replay.arguments) return;
  if (given.empty()) {
    set_program_arguments(p, s.replay.arguments);
    copy_program_arguments(p);
    return;
  }
  std::fprintf(stderr,
               "ornqx: warning: %s was recorded with the arguments %s; this replay has %s, and may differ "
               "(give no arguments to replay with the recorded ones)\n",
               s.path.c_str(), s.replay.arguments.empty() ? "(none)" : quoted_arguments(s.replay.arguments).c_str(),
               quoted_arguments(given).c_str());
}

void start_replay(Player& p) {
  Session& s = *p.session;
  std::string text;
  if (!read_file(s.path, text)) refuse("cannot read the recording " + s.path);
  std::string error;
  if (!read_recording(text, s.replay, error)) refuse("cannot replay " + s.path + ": " + error);
  if (!p.settings.record_file.empty())
    std::fprintf(stderr, "ornqx: warning: a replay is not recorded again; %s is not written\n",
                 p.settings.record_file.c_str());
  if (!p.settings.input_script.empty())
    std::fprintf(stderr, "ornqx: warning: the input script %s is not read: a replay's input is its recording's\n",
                 p.settings.input_script.c_str());
  take_recorded_settings(p);
  if (s.replay.has_hot_keys) p.settings.hot_keys = s.replay.hot_keys;
  take_recorded_arguments(p);
}

void write_setting(std::FILE* out, const char* variable, const char* value) {
  std::fprintf(out, "0 setting %s %s\n", variable, value);
}

// The hot keys as bound for this session (the settings file may bind them
// otherwise than a replay's machine does).
void write_hot_keys(std::FILE* out, const HotKeyBindings& bindings) {
  for (const HotKeySpec& entry : hot_key_specs()) {
    const HotKeyBinding& binding = bindings[static_cast<size_t>(entry.which)];
    for (const KeyBinding& key : binding.keys) {
      char mods[24] = "";
      if (key.mods & hot_mod::ctrl) std::strcat(mods, "+ctrl");
      if (key.mods & hot_mod::alt) std::strcat(mods, "+alt");
      if (key.mods & hot_mod::shift) std::strcat(mods, "+shift");
      char name[64];
      const char* mod_text = mods[0] ? mods + 1 : "none";
      if (key.key != Key::other && key_name(key.key, name, sizeof name))
        std::fprintf(out, "0 hot_key %s %s %s\n", entry.name, mod_text, name);
      else if (key.key == Key::other)
        std::fprintf(out, "0 hot_key %s %s code %d\n", entry.name, mod_text, key.hardware);
    }
    for (int button : binding.buttons) std::fprintf(out, "0 hot_key_button %s %d\n", entry.name, button);
  }
}

void start_recording(Player& p) {
  Session& s = *p.session;
  s.out = std::fopen(s.path.c_str(), "w");
  if (!s.out) refuse("cannot write the recording " + s.path + ": " + std::strerror(errno));
  s.out_buffer = std::make_unique<char[]>(kWriteBuffer);
  std::setvbuf(s.out, s.out_buffer.get(), _IOFBF, kWriteBuffer);
  std::fputs("# ornqx session recording: replay it with ornqx --replay FILE and the same image\n",
             s.out);
  const Settings& set = p.settings;
  write_setting(s.out, "ORNQX_SPLASH", set.splash ? "1" : "0");
  write_setting(s.out, "ORNQX_PAUSE_UNFOCUSED", set.pause_unfocused ? "1" : "0");
  write_setting(s.out, "ORNQX_FILES", set.files_anywhere ? "any" : "game");
  char number[32];
  std::snprintf(number, sizeof number, "%lld", static_cast<long long>(set.max_frames));
  write_setting(s.out, "ORNQX_MAX_FRAMES", number);
  std::snprintf(number, sizeof number, "%lld.%03lld", static_cast<long long>(set.watchdog_ms / 1000),
                static_cast<long long>(set.watchdog_ms % 1000));
  write_setting(s.out, "ORNQX_WATCHDOG", number);
  write_hot_keys(s.out, set.hot_keys);
  std::fprintf(s.out, "0 arguments %s\n", quoted_arguments(program_arguments(p)).c_str());
}

const char* joystick_kind(RecordedJoystick j) {
  switch (j) {
    case RecordedJoystick::without_hat: return "without_hat";
    case RecordedJoystick::hat: return "hat";
    case RecordedJoystick::controller: return "controller";
    default: return "none";
  }
}

// The game reads a joystick set from the device at each pump, so that what
// it reads is what the recording holds.
void attach_recorded_joystick(Player& p) {
  Session& s = *p.session;
  Input& in = p.input;
  RecordedJoystick kind = RecordedJoystick::none;
  if (in.joystick_device) {
    kind = in.joystick_device->is_controller() ? RecordedJoystick::controller : RecordedJoystick::hat;
    auto scripted = std::make_unique<ScriptedJoystick>(true, in.joystick_device->is_controller());
    in.scripted_joystick = scripted.get();
    s.live_joystick = std::move(in.joystick_device);
    in.joystick_device = std::move(scripted);
  } else if (word(p, global::joystick_on) != 0) {
    kind = RecordedJoystick::without_hat;
  }
  std::fprintf(s.out, "0 joystick %s\n", joystick_kind(kind));
}

// A replay's joystick is the recorded one, set by the recorded events.
void attach_replayed_joystick(Player& p) {
  const RecordedJoystick kind = p.session->replay.joystick;
  Input& in = p.input;
  in.scripted_joystick = nullptr;
  in.joystick_device.reset();
  word(p, global::joystick_on) = kind == RecordedJoystick::none ? 0 : 1;
  if (kind == RecordedJoystick::none || kind == RecordedJoystick::without_hat) return;
  auto scripted = std::make_unique<ScriptedJoystick>(true, kind == RecordedJoystick::controller);
  in.scripted_joystick = scripted.get();
  in.joystick_device = std::move(scripted);
}

// The first pump of the first frame: the frame the session starts after is
// known now (a state may have been loaded since start-up).
void begin_session(Player& p) {
  Session& s = *p.session;
  const auto frames = static_cast<int64_t>(p.timing.frames);
  if (s.replaying && frames != s.replay.start_frame)
    refuse("cannot replay " + s.path + ": it was recorded from frame " + std::to_string(s.replay.start_frame) +
           " on (after loading a saved state), but this run starts at frame " + std::to_string(frames) +
           ": load the same state with --load-state");
  s.started = true;
  s.frame_base = frames - static_cast<int64_t>(p.timing.frames_run);
  p.input.script_mods = 0;
  if (s.recording) {
    std::fprintf(s.out, "0 start %lld\n", static_cast<long long>(frames));
    std::fprintf(s.out, "0 video %s\n", p.platform && !p.platform->headless() ? "window" : "headless");
    if (!p.sound.device) write_setting(s.out, "ORNQX_AUDIO", "none");
    s.predicted_mods = 0;
    return;
  }
  const bool recorded_sound = std::none_of(s.replay.settings.begin(), s.replay.settings.end(), [](const auto& kv) {
    return std::string_view(kv.first->variable) == "ORNQX_AUDIO";
  });
  if (recorded_sound && !p.sound.device)
    std::fprintf(stderr, "ornqx: warning: %s was recorded with sound; without an audio device the game's sounds "
                 "do not load and the replay may differ\n", s.path.c_str());
}

// Recording: the device's changes since the last pump, as joystick events.
void read_live_joystick(Player& p) {
  Session& s = *p.session;
  ScriptedJoystick& seen = *p.input.scripted_joystick;
  InputEvent ev;
  for (int b = 0; b < ScriptedJoystick::kButtons; b++) {
    const int held = s.live_joystick->button(b);
    if (held == seen.button(b)) continue;
    ev = InputEvent{};
    ev.kind = held ? EventKind::joy_button_down : EventKind::joy_button_up;
    ev.which = b;
    handle_event(p, ev);
  }
  for (int a = 0; a < ScriptedJoystick::kAxes; a++) {
    const int value = s.live_joystick->axis(a);
    if (value == seen.axis(a)) continue;
    ev = InputEvent{};
    ev.kind = EventKind::joy_axis;
    ev.which = a;
    ev.value = value;
    handle_event(p, ev);
  }
}

// Recording: the events the game is given. The system's key repeats and the
// text they type are set aside (the player makes its own repeats), and so
// are the device's joystick events (read_live_joystick gives its state).
bool passed_on(Session& s, const InputEvent& ev) {
  switch (ev.kind) {
    case EventKind::key_down:
      s.drop_repeat_text = ev.repeat;
      return !ev.repeat;
    case EventKind::key_up:
      s.drop_repeat_text = false;
      return true;
    case EventKind::text:
      if (!s.drop_repeat_text) return true;
      s.drop_repeat_text = false;
      return false;
    case EventKind::joy_axis:
    case EventKind::joy_button_down:
    case EventKind::joy_button_up:
    case EventKind::joy_hat: return false;
    default: return true;
  }
}

// Replay: the real input is set aside; closing the window, Alt+X and
// Ctrl+Esc still stop the replay.
bool stop_request(InputEvent& ev) {
  const bool key = ev.kind == EventKind::key_down;
  const bool alt_x = key && ev.key == Key::x && (ev.mods & keymod::alt);
  const bool ctrl_esc = key && ev.key == Key::escape && (ev.mods & keymod::ctrl);
  if (ev.kind != EventKind::quit && !alt_x && !ctrl_esc) return false;
  ev = InputEvent{};
  ev.kind = EventKind::quit;
  return true;
}

}  // namespace

bool replaying(const Player& p) { return p.session && p.session->replaying; }

bool played_with_window(const Player& p) {
  if (replaying(p) && p.session->replay.has_video) return p.session->replay.windowed;
  return p.platform && !p.platform->headless();
}

void start_session(Player& p) {
  const Settings& set = p.settings;
  if (set.record_file.empty() && set.replay_file.empty()) return;
  p.session = std::make_unique<Session>();
  Session& s = *p.session;
  s.replaying = !set.replay_file.empty();
  s.recording = !s.replaying;
  s.path = s.replaying ? set.replay_file : set.record_file;
  if (s.replaying)
    start_replay(p);
  else
    start_recording(p);
}

void attach_session(Player& p) {
  if (!p.session) return;
  Session& s = *p.session;
  if (s.replaying) {
    s.clock_reader.values = &s.replay.clock;
    s.sound_reader.values = &s.replay.sound;
    p.input.script = s.replay.events;
    p.input.script_next = 0;
    attach_replayed_joystick(p);
  } else {
    attach_recorded_joystick(p);
  }
  if (p.platform) p.platform = make_session_platform(p, std::move(p.platform));
}

uint32_t session_seed(Player& p, uint32_t live_seed) {
  if (!p.session) return live_seed;
  Session& s = *p.session;
  if (s.replaying) return s.replay.has_seed ? s.replay.seed : live_seed;
  std::fprintf(s.out, "0 seed %u\n", live_seed);
  return live_seed;
}

int64_t session_frame(Player& p) {
  const Session& s = *p.session;
  if (!s.started) return static_cast<int64_t>(p.timing.frames) + 1;
  return s.frame_base + static_cast<int64_t>(p.timing.frames_run) + 1;
}

void pump_session(Player& p) {
  Session& s = *p.session;
  const bool splash = p.timing.splash_duration > 0;
  // While recording, what comes during the splash waits for the first frame.
  if (splash && s.recording) return;
  if (!splash && !s.started) begin_session(p);
  apply_input_script(p);
  if (s.recording && s.live_joystick && !splash) read_live_joystick(p);
  if (!p.platform) return;
  InputEvent ev;
  while (p.platform->poll_event(ev)) {
    if (p.debug && p.debug->take_event(p, ev)) continue;  // the debugger's own keys
    if (s.replaying ? stop_request(ev) : passed_on(s, ev)) handle_event(p, ev);
  }
}

}  // namespace ornqx
