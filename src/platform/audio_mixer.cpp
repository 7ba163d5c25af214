// Samples, channels and music through SDL2_mixer. The mixer indexes its
// channel array with whatever number it is given, so every channel number is
// checked here first.
#include <SDL.h>
#include <SDL_mixer.h>

#include <type_traits>

#include "platform/audio.h"

namespace ornqx::audio {

static_assert(std::is_same_v<ChannelEffect, Mix_EffectFunc_t>, "the effect is handed to the mixer as it is");

namespace {
Mix_Chunk* chunk(Sample* s) { return reinterpret_cast<Mix_Chunk*>(s); }
const Mix_Chunk* chunk(const Sample* s) { return reinterpret_cast<const Mix_Chunk*>(s); }
Mix_Music* music(Music* m) { return reinterpret_cast<Mix_Music*>(m); }

int mixer_channels() { return device_open() ? Mix_AllocateChannels(-1) : 0; }
bool channel_or_all(int c) { return device_open() && (c == -1 || valid_channel(c)); }
}  // namespace

Sample* load_sample(const uint8_t* bytes, size_t size) {
  if (!device_open() || size > INT32_MAX) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) return nullptr;
  Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
  return reinterpret_cast<Sample*>(c);
}

void free_sample(Sample* s) {
  if (s) Mix_FreeChunk(chunk(s));
}

const int16_t* sample_values(const Sample* s, uint32_t& count) {
  const Mix_Chunk* c = chunk(s);
  count = c->alen / 2;
  return reinterpret_cast<const int16_t*>(c->abuf);
}

bool valid_channel(int c) { return c >= 0 && c < mixer_channels(); }

int first_idle_channel() {
  int n = mixer_channels();
  for (int c = 1; c < n; c++)
    if (!Mix_Playing(c)) return c;
  return -1;
}

bool start_channel(int c, Sample* s, ChannelEffect effect, void* user) {
  if (!s || !valid_channel(c) || Mix_Playing(c)) return false;
  // An idle channel can keep effects: panning set while it was idle, or ours
  // when its sample was freed under it. The new sound starts with ours alone.
  Mix_UnregisterAllEffects(c);
  if (Mix_RegisterEffect(c, effect, nullptr, user) == 0) return false;
  if (Mix_PlayChannelTimed(c, chunk(s), -1, -1) != c) {
    Mix_UnregisterAllEffects(c);
    return false;
  }
  return true;
}

int playing(int c) { return channel_or_all(c) ? Mix_Playing(c) : 0; }

void halt_channel(int c) {
  if (channel_or_all(c)) Mix_HaltChannel(c);
}

void expire_channel(int c) {
  if (valid_channel(c)) Mix_ExpireChannel(c, 1);
}

void set_channel_volume(int c, int volume) {
  if (channel_or_all(c)) Mix_Volume(c, volume);
}

void set_panning(int c, int left, int right) {
  if (channel_or_all(c)) Mix_SetPanning(c == -1 ? MIX_CHANNEL_POST : c, static_cast<Uint8>(left),
                                        static_cast<Uint8>(right));
}

Music* load_music(const uint8_t* bytes, size_t size) {
  if (!device_open() || size > INT32_MAX) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) return nullptr;
  return reinterpret_cast<Music*>(Mix_LoadMUS_RW(rw, 1));  // the music closes the stream
}

void free_music(Music* m) {
  if (m) Mix_FreeMusic(music(m));
}

void play_music(Music* m, bool loop) {
  if (m && device_open()) Mix_PlayMusic(music(m), loop ? -1 : 1);
}

void halt_music() {
  if (device_open()) Mix_HaltMusic();
}

bool music_playing() { return device_open() && Mix_PlayingMusic() != 0; }

}  // namespace ornqx::audio
