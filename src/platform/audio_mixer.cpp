// Samples, channels and music through SDL2_mixer. The mixer indexes its
// channel array with whatever number it is given, so every channel number is
// checked here first.
#include <SDL.h>
#include <SDL_mixer.h>

#include <new>
#include <type_traits>

#include "platform/audio.h"

namespace ornqx::audio {

static_assert(std::is_same_v<ChannelEffect, Mix_EffectFunc_t>, "the effect is handed to the mixer as it is");

// A song and the memory stream it reads from while it plays.
struct Music {
  Mix_Music* music;
  SDL_RWops* stream;
};

namespace {
Mix_Chunk* chunk(Sample* s) { return reinterpret_cast<Mix_Chunk*>(s); }
const Mix_Chunk* chunk(const Sample* s) { return reinterpret_cast<const Mix_Chunk*>(s); }

int mixer_channels() { return device_open() ? Mix_AllocateChannels(-1) : 0; }
bool channel_or_all(int c) { return device_open() && (c == -1 || valid_channel(c)); }
}  // namespace

Sample* load_sample(const uint8_t* bytes, size_t size) {
  if (!device_open() || size > INT32_MAX) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) return nullptr;
  // The stream is closed here: some of the mixer's failure paths forget to
  // when asked to close it themselves.
  Mix_Chunk* c = Mix_LoadWAV_RW(rw, 0);
  SDL_RWclose(rw);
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
  Mix_Music* m = Mix_LoadMUS_RW(rw, 0);  // the stream is ours to close, as for samples
  if (!m) {
    SDL_RWclose(rw);
    return nullptr;
  }
  Music* held = new (std::nothrow) Music{m, rw};
  if (!held) {
    Mix_FreeMusic(m);
    SDL_RWclose(rw);
  }
  return held;
}

void free_music(Music* m) {
  if (!m) return;
  Mix_FreeMusic(m->music);
  SDL_RWclose(m->stream);
  delete m;
}

void play_music(Music* m, bool loop) {
  if (m && device_open()) Mix_PlayMusic(m->music, loop ? -1 : 1);
}

void halt_music() {
  if (device_open()) Mix_HaltMusic();
}

bool music_playing() { return device_open() && Mix_PlayingMusic() != 0; }

}  // namespace ornqx::audio
