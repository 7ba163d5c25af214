// The per-channel speed effect: the mixer's own playback of a channel is
// replaced by reading the sample at any speed from 1/32 to 4 times the
// recorded one.
//
// Positions are kept in fixed point (frames and 1/256ths of a frame), so a
// speed given in 1/256ths advances exactly and nothing is lost between
// buffers. Both values of a stereo frame are read together, which keeps
// left and right in place at every speed, and a looping sound wraps inside
// the buffer without a silent gap.
#include <algorithm>
#include <cstring>

#include "platform/audio.h"
#include "sound/sound.h"

namespace ornqx {

namespace {
constexpr int kFrameValues = audio::kOutputChannels;
}

bool render_speed(ChannelRecord& ch, int16_t* out, int frames) {
  ch.freq = std::clamp(ch.freq, 0, 1024);
  const uint64_t total = ch.length / kFrameValues;  // frames in the sample
  int k = 0;
  if (!ch.ended && total > 0 && ch.data) {
    const uint64_t end = total << 8;
    uint64_t pos = (static_cast<uint64_t>(static_cast<uint32_t>(ch.position)) / kFrameValues << 8) |
                   (ch.fraction & 255);
    const uint64_t step = static_cast<uint64_t>(ch.freq);
    for (; k < frames; k++) {
      if (pos >= end) {
        if (!ch.loop) break;
        pos %= end;
      }
      const int16_t* frame = ch.data + (pos >> 8) * kFrameValues;
      for (int v = 0; v < kFrameValues; v++) out[k * kFrameValues + v] = frame[v];
      pos += step;
    }
    if (pos >= end) {
      if (ch.loop)
        pos %= end;
      else
        ch.ended = true;
    }
    ch.position = static_cast<int32_t>((pos >> 8) * kFrameValues);
    ch.fraction = static_cast<uint32_t>(pos & 255);
  } else {
    ch.ended = true;  // nothing (left) to play
  }
  std::memset(out + k * kFrameValues, 0, static_cast<size_t>(frames - k) * kFrameValues * sizeof(int16_t));
  return ch.ended;
}

// Registered on every channel a sound starts on; `user` is the Sound.
void speed_effect(int c, void* stream, int bytes, void* user) {
  if (c < 0 || c >= kSoundChannels || bytes <= 0) return;
  Sound& s = *static_cast<Sound*>(user);
  bool ended;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    ended = render_speed(s.channels[c], static_cast<int16_t*>(stream),
                         bytes / static_cast<int>(kFrameValues * sizeof(int16_t)));
  }
  // Halting here would free the effect list the mixer is walking: the mixer
  // stops the channel at its next pass instead.
  if (ended) s.audio->expire_channel(c);
}

}  // namespace ornqx
