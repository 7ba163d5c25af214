// The values a session reads from outside the game, written a frame at a
// time as runs of one value, and given back in the same order.
#include "replay/session.h"
#include "runtime/player.h"

namespace ornqx {

// A run of one value is written bare and a longer one as V*N, so 5, 5, 7 in frame 3 becomes "3
// KIND 5*2 7". With nothing pending, no line is written at all.
void ValueWriter::flush(std::FILE* out) {
  if (count == 0 || !out) return;
  std::fprintf(out, "%lld %s", static_cast<long long>(frame), kind);
  for (int i = 0; i < count; i++) {
    if (pending[i].count == 1)
      std::fprintf(out, " %u", pending[i].value);
    else
      std::fprintf(out, " %u*%u", pending[i].value, pending[i].count);
  }
  std::fputc('\n', out);
  count = 0;
}

void ValueWriter::add(std::FILE* out, int64_t value_frame, uint32_t value) {
  if (value_frame == frame && count > 0) {
    ValueRun& last = pending[count - 1];
    if (last.value == value && last.count < UINT32_MAX) {
      last.count++;
      return;
    }
  }
  // A full buffer ends the line early, and the same frame then gets a second line, which
  // read_values joins to the first. The flush has to come before frame changes, since it writes
  // the old frame's number.
  if (value_frame != frame || count == kPendingRuns) {
    flush(out);
    frame = value_frame;
  }
  pending[count++] = {value, 1};
}

bool ValueReader::next(int64_t value_frame, uint32_t& out, bool& left_unread) {
  left_unread = false;
  if (!values) return false;
  const std::vector<FrameValues>& frames = values->frames;
  if (value_frame != frame) {
    // Worked out before frame_index and run move on, while they still point at the frame last
    // asked for. A run given only in part counts as unread, because run advances only once its
    // count is used up.
    left_unread = frame_index < frames.size() && frames[frame_index].frame == frame && run < frames[frame_index].end_run;
    frame = value_frame;
    while (frame_index < frames.size() && frames[frame_index].frame < value_frame) frame_index++;
    run = frame_index < frames.size() ? frames[frame_index].first_run : values->runs.size();
    used = 0;
  }
  if (frame_index >= frames.size() || frames[frame_index].frame != value_frame || run >= frames[frame_index].end_run)
    return false;
  const ValueRun& r = values->runs[run];
  out = r.value;
  // A run of 5*2 gives 5 with used at 1, then 5 again with used at 2, which moves on to the next
  // run.
  if (++used >= r.count) {
    run++;
    used = 0;
  }
  return true;
}

uint32_t replayed_reading(Session& s, int64_t frame) {
  uint32_t value = 0;
  bool left_unread = false;
  // Kept because next() overwrites the reader's frame, while unread values belong to the frame
  // before.
  const int64_t before = s.clock_reader.frame;
  const bool given = s.clock_reader.next(frame, value, left_unread);
  if (left_unread) depart(s, before, "it read the clock less often than the recorded session");
  if (given) {
    s.last_reading = value;
    s.waited_since_reading = 0;
    return value;
  }
  // Past the recording's readings for this frame: the clock goes on by the
  // waits, so that a wait for a time still ends.
  if (s.clock_reader.holds_frame(frame)) depart(s, frame, "it read the clock more often than the recorded session");
  return s.last_reading + s.waited_since_reading;
}

int32_t sound_answer(Player& p, int32_t live) {
  Session& s = *p.session;
  const int64_t frame = session_frame(p);
  if (s.recording) {
    // The casts here and below carry negative answers through the unsigned format: -1 is written
    // as 4294967295 and comes back as -1.
    s.sound_writer.add(s.out, frame, static_cast<uint32_t>(live));
    return live;
  }
  uint32_t value = 0;
  bool left_unread = false;
  const int64_t before = s.sound_reader.frame;
  const bool given = s.sound_reader.next(frame, value, left_unread);
  if (left_unread) depart(s, before, "its sounds were asked about less often than in the recorded session");
  if (given) return static_cast<int32_t>(value);
  if (s.sound_reader.holds_frame(frame))
    depart(s, frame, "its sounds were asked about more often than in the recorded session");
  return live;
}

}  // namespace ornqx
