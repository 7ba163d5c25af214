// The sound table and the channels: loading sound files, starting them on
// mixer channels through the speed effect, and changing or stopping them.
#include <cstdint>
#include <cstdio>
#include <new>

#include "graphics/resource_bytes.h"
#include "platform/audio.h"
#include "runtime/errors.h"
#include "runtime/player.h"
#include "sound/sound.h"

namespace ornqx {

namespace {

bool sound_number(int32_t n) { return n >= 0 && n < kSounds; }
bool record_number(int32_t c) { return c >= 0 && c < kSoundChannels; }

audio::Sample* decode(AudioDevice& device, const uint8_t* bytes, size_t size) {
  try {
    if (!wav_sizes_fit(bytes, size)) {
      // Truncated files are common; the mixer would allocate what the
      // header claims. It gets the sizes of what is really there.
      std::vector<uint8_t> fitted(bytes, bytes + size);
      fit_wav_sizes(fitted);
      return device.load_sample(fitted.data(), fitted.size());
    }
    if (audio::Sample* sample = device.load_sample(bytes, size)) return sample;
    // A RIFF/WAVE file the mixer refused is broken, not raw sound.
    if (is_wav(bytes, size) || size > UINT32_MAX - 44) return nullptr;
    std::vector<uint8_t> wav = wrap_pcm_as_wav(bytes, size);
    return device.load_sample(wav.data(), wav.size());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "\n\nError: Memoria insuficiente.\n");
    return nullptr;
  }
}

}  // namespace

audio::Sample* decode_sound(Sound& s, const uint8_t* bytes, size_t size) {
  audio::Sample* sample = decode(*s.audio, bytes, size);
  if (!sample) return nullptr;
  uint32_t values;
  s.audio->sample_values(sample, values);
  if (values > INT32_MAX - 1) {  // positions are 32-bit value indices
    s.audio->free_sample(sample);
    return nullptr;
  }
  return sample;
}

int32_t load_sound(Sound& s, const uint8_t* bytes, size_t size, bool loop) {
  int32_t n = 0;
  while (n < kSounds && s.sounds[n].used) n++;
  if (n == kSounds) return -1;
  audio::Sample* sample = decode_sound(s, bytes, size);
  if (!sample) return -1;
  s.sounds[n] = SoundSlot{1, sample, static_cast<uint8_t>(loop ? 1 : 0), {bytes, bytes + size}};
  return n;
}

int32_t load_pcm_wav(Player& p, std::string_view name, int32_t loop) {
  std::vector<uint8_t> bytes;
  if (!read_resource_or_raise(p, name, error::sound_not_found, bytes)) return -1;
  return load_sound(p.sound, bytes.data(), bytes.size(), loop != 0);
}

void unload_sound(Sound& s, int32_t n) {
  if (!sound_number(n) || !s.sounds[n].used) return;
  // Stop its channels properly first (the mixer's own release of a sample
  // only marks them idle), then forget the sample in their records.
  for (int c = 0; c < kSoundChannels; c++) {
    bool here;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      here = s.channels[c].sound == n && s.channels[c].data;
    }
    if (here && s.audio->playing(c)) s.audio->halt_channel(c);
  }
  if (s.sounds[n].chunk) s.audio->free_sample(s.sounds[n].chunk);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    for (ChannelRecord& ch : s.channels)
      if (ch.sound == n) ch.data = nullptr, ch.length = 0, ch.ended = true;
  }
  s.sounds[n] = SoundSlot{};
}

int32_t play_sound(Sound& s, int32_t n, int32_t volume, int32_t frequency, int32_t channel) {
  if (!sound_number(n) || !s.sounds[n].used || !s.sounds[n].chunk) return 0;
  int c = channel >= 0 ? channel : s.audio->first_idle_channel();
  if (channel >= 0) {
    if (!record_number(c) || !s.audio->valid_channel(c)) return 0;
    s.audio->halt_channel(c);
  } else if (c < 0) {
    // A sound that reached its end is stopped by the mixer only at its next
    // pass: take such a channel at once.
    for (int i = 1; i < kSoundChannels && c < 0 && s.audio->valid_channel(i); i++) {
      std::lock_guard<std::mutex> hold(s.lock);
      if (s.channels[i].ended) c = i;
    }
    if (c < 0) return 0;
    s.audio->halt_channel(c);
  }
  uint32_t length;
  const int16_t* data = s.audio->sample_values(s.sounds[n].chunk, length);
  {
    // The whole record is in place before the effect can first run.
    std::lock_guard<std::mutex> hold(s.lock);
    s.channels[c] = ChannelRecord{frequency, volume, c, n, 0, 0, data, length, s.sounds[n].loop != 0, false, -1};
  }
  s.audio->set_channel_volume(c, volume / 2);
  if (!s.audio->start_channel(c, s.sounds[n].chunk, speed_effect, &s)) {
    std::lock_guard<std::mutex> hold(s.lock);
    s.channels[c].ended = true;
    return 0;
  }
  return c;
}

void stop_sound(Sound& s, int32_t c) {
  if (s.audio->playing(c)) s.audio->halt_channel(c);
}

void change_sound(Sound& s, int32_t c, int32_t volume, int32_t frequency) {
  if (!record_number(c)) return;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.channels[c].freq = frequency;
    s.channels[c].volume = volume;
  }
  s.audio->set_channel_volume(c, volume / 2);
}

void change_channel(Sound& s, int32_t c, int32_t volume, int32_t panning) {
  if (record_number(c)) {
    std::lock_guard<std::mutex> hold(s.lock);
    s.channels[c].volume = volume;
    s.channels[c].panning = panning;
  }
  s.audio->set_channel_volume(c, volume / 2);
  s.audio->set_panning(c, 255 - panning, panning);
}

int32_t is_playing_sound(Sound& s, int32_t c) {
  if (record_number(c)) {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.channels[c].ended) return 0;
  }
  return s.audio->playing(c);
}

}  // namespace ornqx
