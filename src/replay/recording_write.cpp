// Writing a recording while the session runs: the events as the game is
// given them, and the lines that say how the session ended. The file is
// written through one buffer made at the start, so that a frame costs no
// allocation.
#include <cstring>

#include "replay/session.h"
#include "runtime/player.h"

namespace ornqx {

void record_event(Player& p, const InputEvent& ev) {
  Session& s = *p.session;
  if (!s.recording || !s.out) return;
  ScriptEvent e;
  e.frame = p.input.pump_frame;
  e.pump = p.input.pump;
  e.ev = ev;
  if (ev.kind == EventKind::key_down || ev.kind == EventKind::key_up) {
    // A replay gives a key the modifiers its script's keys hold, unless a
    // mods line says otherwise: it says so wherever the keyboard did.
    uint32_t predicted = s.predicted_mods;
    track_script_modifiers(predicted, ev);
    e.given_mods = predicted != ev.mods;
    s.predicted_mods = ev.mods;
  }
  // The reader gives an event its frame's last pump line, or pump 0.
  const uint32_t read_pump = e.frame == s.pump_line_frame ? s.pump_line_pump : 0;
  const bool pump_changed = e.pump != read_pump;
  if (!write_script_event(s.out, e, pump_changed)) return;
  if (pump_changed) {
    s.pump_line_frame = e.frame;
    s.pump_line_pump = e.pump;
  }
}

void finish_session(Player& p, int status) {
  if (!p.session) return;
  Session& s = *p.session;
  // The frames the session ran, as it counts them.
  const long long frames = s.started ? static_cast<long long>(session_frame(p) - 1) : static_cast<long long>(p.timing.frames);
  if (s.recording && s.out) {
    s.clock_writer.flush(s.out);
    s.sound_writer.flush(s.out);
    std::fprintf(s.out, "%lld end %d\n", frames, status);
    const bool failed = std::ferror(s.out) != 0;
    if (std::fclose(s.out) != 0 || failed)
      std::fprintf(stderr, "ornqx: the recording %s could not be written in full\n", s.path.c_str());
    s.out = nullptr;
  }
  if (s.replaying && s.replay.has_end && (s.replay.end_frame != frames || s.replay.end_status != status))
    std::fprintf(stderr,
                 "ornqx: warning: the replay of %s ended after frame %lld with status %d; the recorded session "
                 "ended after frame %lld with status %d\n",
                 s.path.c_str(), frames, status, static_cast<long long>(s.replay.end_frame), s.replay.end_status);
}

Session::~Session() {
  // A run that ended without finish_session (a test's player) keeps what
  // was recorded, without its end line.
  if (!out) return;
  clock_writer.flush(out);
  sound_writer.flush(out);
  std::fclose(out);
}

}  // namespace ornqx
