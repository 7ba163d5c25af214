// A recording on arbitrary text: read back (or refused), its events and its
// program arguments written again and read back to the same, and its clock
// readings given out frame by frame past their end. Nothing may read outside the recording.
#include <cstdint>
#include <cstdio>
#include <string>

#include "replay/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ornqx::Session s;
  std::string error;
  if (!ornqx::read_recording(text, s.replay, error)) return 0;

  std::FILE* out = std::tmpfile();
  if (!out) return 0;
  int64_t pump_frame = -1;
  uint32_t pump = 0;
  size_t written = 0;
  for (const ornqx::ScriptEvent& e : s.replay.events) {
    const uint32_t read_pump = e.frame == pump_frame ? pump : 0;
    if (!ornqx::write_script_event(out, e, e.pump != read_pump)) continue;
    written++;
    if (e.pump != read_pump) pump_frame = e.frame, pump = e.pump;
  }
  std::string again;
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) again.push_back(static_cast<char>(c));
  std::fclose(out);
  ornqx::Recording back;
  if (!ornqx::read_recording(again, back, error) || back.events.size() != written) __builtin_trap();
  std::vector<std::string> arguments;
  if (!ornqx::read_quoted_arguments(ornqx::quoted_arguments(s.replay.arguments), arguments) ||
      arguments != s.replay.arguments)
    __builtin_trap();

  // Every frame the recording has readings for, and one past them.
  s.departed = true;  // no warnings on standard error
  s.clock_reader.values = &s.replay.clock;
  const int64_t last = s.replay.clock.frames.empty() ? 0 : s.replay.clock.frames.back().frame;
  for (const ornqx::FrameValues& f : s.replay.clock.frames) {
    for (int i = 0; i < 64; i++) ornqx::replayed_reading(s, f.frame);
  }
  ornqx::replayed_reading(s, last + 1);
  return 0;
}
