// Fuzzes the loading of sound files (WAV and whatever else the mixer
// decodes, or raw 8-bit PCM) and the speed effect over the decoded sample.
// The first byte chooses the speed and the loop flag; the rest is the file.
#include <cstdlib>
#include <vector>

#include "platform/audio.h"
#include "sound/sound.h"

using namespace ornqx;

namespace {
Sound& fuzz_sound() {
  static Sound* s = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* sound = new Sound;  // never destroyed: the device stays open for the whole run
    std::string error;
    sound->audio = open_audio("", true, error);
    if (!sound->audio) std::abort();
    sound->device = true;
    return sound;
  }();
  return *s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Sound& s = fuzz_sound();
  const int freq = data[0] & 0x7F ? (data[0] & 0x7F) * 9 : 256;
  const bool loop = data[0] & 0x80;
  int32_t n = load_sound(s, data + 1, size - 1, loop);
  if (n < 0) return 0;
  ChannelRecord ch;
  ch.freq = freq;
  ch.data = s.audio->sample_values(s.sounds[n].chunk, ch.length);
  ch.loop = loop;
  static std::vector<int16_t> buffer(audio::kBufferFrames * audio::kOutputChannels);
  for (int i = 0; i < 8 && !render_speed(ch, buffer.data(), audio::kBufferFrames); i++) {
  }
  unload_sound(s, n);
  return 0;
}
