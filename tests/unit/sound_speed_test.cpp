// The speed effect's rendering of one channel buffer, on small samples whose
// frames are numbered (left = n, right = 1000 + n, never both 0) so every
// output frame shows which sample frame it came from.
#include <gtest/gtest.h>

#include <vector>

#include "sound/sound.h"

namespace ornqx {
namespace {

// Frame n sits at indices 2n and 2n + 1, so frame 3 is the pair 3, 1003. Frame 0 is 0, 1000, which
// keeps it apart from silence.
std::vector<int16_t> numbered(int frames) {
  std::vector<int16_t> v;
  for (int n = 0; n < frames; n++) v.push_back(static_cast<int16_t>(n)), v.push_back(static_cast<int16_t>(1000 + n));
  return v;
}

// The record only points at the vector's values, so the vector must outlive it and must not grow.
// `length` counts 16-bit values, not frames: 10 frames give 20.
ChannelRecord record(const std::vector<int16_t>& data, int freq, bool loop) {
  ChannelRecord ch;
  ch.freq = freq;
  ch.data = data.data();
  ch.length = static_cast<uint32_t>(data.size());
  ch.loop = loop;
  return ch;
}

// The sample frame each output frame came from (-1 for silence); fails when
// a frame's two sides come from different sample frames.
std::vector<int> frames_of(const std::vector<int16_t>& out) {
  // Takes the left value as the frame number. A swapped or shifted pair breaks the distance of
  // 1000 between the sides and fails here.
  std::vector<int> f;
  for (size_t i = 0; i < out.size(); i += 2) {
    if (out[i] == 0 && out[i + 1] == 0) {
      f.push_back(-1);
      continue;
    }
    EXPECT_EQ(out[i + 1], out[i] + 1000) << "left and right of output frame " << i / 2 << " differ";
    f.push_back(out[i]);
  }
  return f;
}

// Frame counts are in stereo frames, whereas `position` counts single values, two per frame.
struct SpeedCase {
  const char* what;
  int sample_frames, freq;
  bool loop;
  int buffer_frames;
  std::vector<int> expect;
  int32_t position;  // after the buffer, in 16-bit values
  bool ended;
};

TEST(SoundSpeed, OneBufferAtEachSpeed) {
  // A speed of 256 moves one sample frame per output frame. At 384 the step is 1.5: places 0, 1.5,
  // 3, 4.5 and 6 play frames 0, 1, 3, 4 and 6, and the next place, 7.5, leaves position 14. In the
  // last row a step of 4 in a loop of 3 frames advances by 1 each time.
  const SpeedCase cases[] = {
      {"recorded speed", 10, 256, false, 4, {0, 1, 2, 3}, 8, false},
      {"twice as fast", 20, 512, false, 5, {0, 2, 4, 6, 8}, 20, false},
      {"half speed", 10, 128, false, 5, {0, 0, 1, 1, 2}, 4, false},
      {"one and a half, both sides kept", 10, 384, false, 5, {0, 1, 3, 4, 6}, 14, false},
      {"above 1024 plays as 1024", 20, 2000, false, 4, {0, 4, 8, 12}, 32, false},
      {"the end of a single sound, then silence", 3, 256, false, 5, {0, 1, 2, -1, -1}, 6, true},
      {"twice as fast ends twice as soon", 6, 512, false, 5, {0, 2, 4, -1, -1}, 12, true},
      {"a loop wraps inside the buffer", 3, 256, true, 7, {0, 1, 2, 0, 1, 2, 0}, 2, false},
      {"a loop at four times a short sample", 3, 1024, true, 3, {0, 1, 2}, 0, false},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int16_t> data = numbered(c.sample_frames);
    ChannelRecord ch = record(data, c.freq, c.loop);
    // Filled with 77 so that a value the renderer fails to write is seen: a pair of 77s is neither
    // silence nor a numbered frame.
    std::vector<int16_t> out(c.buffer_frames * 2, 77);
    bool ended = render_speed(ch, out.data(), c.buffer_frames);
    EXPECT_EQ(frames_of(out), c.expect);
    EXPECT_EQ(ch.position, c.position);
    EXPECT_EQ(ended, c.ended);
    // The limit is written back into the record, so 2000 has become 1024 after the call.
    EXPECT_LE(ch.freq, 1024);
  }
}

TEST(SoundSpeed, FractionsCarryOverBuffers) {
  std::vector<int16_t> data = numbered(40);
  // The step of 1.5 leaves half a frame over after every odd number of output frames. One-frame
  // buffers would repeat or skip wrongly if that half were lost between calls.
  ChannelRecord split = record(data, 384, false), whole = record(data, 384, false);
  std::vector<int16_t> one(2), all(20 * 2);
  std::vector<int16_t> joined;
  for (int k = 0; k < 20; k++) {
    render_speed(split, one.data(), 1);
    joined.insert(joined.end(), one.begin(), one.end());
  }
  render_speed(whole, all.data(), 20);
  EXPECT_EQ(joined, all);
  EXPECT_EQ(split.position, whole.position);
  EXPECT_EQ(split.fraction, whole.fraction);
}

TEST(SoundSpeed, NothingToPlayIsSilentAndEnded) {
  std::vector<int16_t> data = numbered(4);
  // Looping is on in both records, so having nothing to play must end the channel even where a
  // loop would otherwise start again.
  ChannelRecord empty = record(data, 256, true);
  empty.length = 0;
  ChannelRecord unloaded = record(data, 256, true);
  unloaded.data = nullptr;
  for (ChannelRecord* ch : {&empty, &unloaded}) {
    std::vector<int16_t> out(8, 77);
    EXPECT_TRUE(render_speed(*ch, out.data(), 4));
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
  }
}

TEST(SoundSpeed, SpeedZeroHoldsTheFrame) {
  std::vector<int16_t> data = numbered(4);
  // A negative speed is raised to 0. The step is then 0, so frame 0 (0, 1000) fills all three
  // output frames and the end is never reached.
  ChannelRecord ch = record(data, -5, false);
  std::vector<int16_t> out(6);
  render_speed(ch, out.data(), 3);
  EXPECT_EQ(ch.freq, 0);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 1000, 0, 1000, 0, 1000}));
  EXPECT_FALSE(ch.ended);
}

}  // namespace
}  // namespace ornqx
