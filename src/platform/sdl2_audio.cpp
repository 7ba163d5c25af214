// The audio device through SDL2 and SDL2_mixer, with the driver chosen by
// ORNQX_AUDIO. Headless runs only ever use a driver named on purpose, so
// machines without sound hardware meet no errors from the system's sound
// servers. The mixer indexes its channel array with whatever number it is
// given, so every channel number is checked here first.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdlib>
#include <new>
#include <type_traits>

#include "platform/audio.h"

namespace ornqx {

namespace audio {

static_assert(std::is_same_v<ChannelEffect, Mix_EffectFunc_t>, "the effect is handed to the mixer as it is");

// A song and the memory stream it reads from while it plays.
struct Music {
  Mix_Music* music;
  SDL_RWops* stream;
};

}  // namespace audio

namespace {

constexpr int kDecoders = MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG;

Mix_Chunk* chunk(audio::Sample* s) { return reinterpret_cast<Mix_Chunk*>(s); }
const Mix_Chunk* chunk(const audio::Sample* s) { return reinterpret_cast<const Mix_Chunk*>(s); }

// Names the driver to use; false with `error` set for a setting we do not know.
bool choose_driver(const std::string& setting, bool headless, std::string& error) {
  if (setting.rfind("disk:", 0) == 0) {
    std::string file = setting.substr(5);
    if (file.empty()) {
      error = "ORNQX_AUDIO=disk: needs a file name (disk:FILE)";
      return false;
    }
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    return true;
  }
  if (!setting.empty()) {
    error = "ORNQX_AUDIO=" + setting + " is not understood (none or disk:FILE)";
    return false;
  }
  // Default priority: an SDL_AUDIODRIVER in the environment still wins.
  if (headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  return true;
}

class Sdl2Audio final : public AudioDevice {
 public:
  Sdl2Audio() = default;
  Sdl2Audio(const Sdl2Audio&) = delete;
  Sdl2Audio& operator=(const Sdl2Audio&) = delete;
  ~Sdl2Audio() override {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The decoders stay while another device is still open.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) Mix_Quit();
  }

  // False with `error` set when the device cannot be opened.
  static bool open(std::string& error) {
    Mix_Init(kDecoders);  // formats it cannot decode simply fail to load later
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      Mix_Quit();
      return false;
    }
    // No format changes allowed: SDL converts for the device, so the samples
    // and the speed effect always see 44100 Hz stereo 16-bit.
    if (Mix_OpenAudioDevice(audio::kRate, AUDIO_S16LSB, audio::kOutputChannels, audio::kBufferFrames, nullptr, 0) !=
        0) {
      error = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      Mix_Quit();
      return false;
    }
    Mix_AllocateChannels(audio::kMixChannels);
    return true;
  }

  audio::Sample* load_sample(const uint8_t* bytes, size_t size) override {
    if (size > INT32_MAX) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return nullptr;
    // The stream is closed here: some of the mixer's failure paths forget to
    // when asked to close it themselves.
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    return reinterpret_cast<audio::Sample*>(c);
  }

  void free_sample(audio::Sample* s) override {
    if (s) Mix_FreeChunk(chunk(s));
  }

  const int16_t* sample_values(const audio::Sample* s, uint32_t& count) override {
    const Mix_Chunk* c = chunk(s);
    count = c->alen / 2;
    return reinterpret_cast<const int16_t*>(c->abuf);
  }

  bool valid_channel(int c) override { return c >= 0 && c < Mix_AllocateChannels(-1); }

  int first_idle_channel() override {
    const int n = Mix_AllocateChannels(-1);
    for (int c = 1; c < n; c++)
      if (!Mix_Playing(c)) return c;
    return -1;
  }

  bool start_channel(int c, audio::Sample* s, audio::ChannelEffect effect, void* user) override {
    if (!s || !valid_channel(c) || Mix_Playing(c)) return false;
    // An idle channel can keep effects: panning set while it was idle, or
    // ours when its sample was freed under it. The new sound starts with
    // ours alone.
    Mix_UnregisterAllEffects(c);
    if (Mix_RegisterEffect(c, effect, nullptr, user) == 0) return false;
    if (Mix_PlayChannelTimed(c, chunk(s), -1, -1) != c) {
      Mix_UnregisterAllEffects(c);
      return false;
    }
    return true;
  }

  int playing(int c) override { return channel_or_all(c) ? Mix_Playing(c) : 0; }

  void halt_channel(int c) override {
    if (channel_or_all(c)) Mix_HaltChannel(c);
  }

  void expire_channel(int c) override {
    if (valid_channel(c)) Mix_ExpireChannel(c, 1);
  }

  void set_channel_volume(int c, int volume) override {
    if (channel_or_all(c)) Mix_Volume(c, volume);
  }

  void set_panning(int c, int left, int right) override {
    if (channel_or_all(c))
      Mix_SetPanning(c == -1 ? MIX_CHANNEL_POST : c, static_cast<Uint8>(left), static_cast<Uint8>(right));
  }

  audio::Music* load_music(const uint8_t* bytes, size_t size) override {
    if (size > INT32_MAX) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return nullptr;
    Mix_Music* m = Mix_LoadMUS_RW(rw, 0);  // the stream is ours to close, as for samples
    if (!m) {
      SDL_RWclose(rw);
      return nullptr;
    }
    audio::Music* held = new (std::nothrow) audio::Music{m, rw};
    if (!held) {
      Mix_FreeMusic(m);
      SDL_RWclose(rw);
    }
    return held;
  }

  void free_music(audio::Music* m) override {
    if (!m) return;
    Mix_FreeMusic(m->music);
    SDL_RWclose(m->stream);
    delete m;
  }

  void play_music(audio::Music* m, bool loop) override {
    if (m) Mix_PlayMusic(m->music, loop ? -1 : 1);
  }

  void halt_music() override { Mix_HaltMusic(); }

  bool music_playing() override { return Mix_PlayingMusic() != 0; }

  double music_position(audio::Music* m) override {
    const double at = m ? Mix_GetMusicPosition(m->music) : -1;
    return at > 0 ? at : 0;
  }
  void seek_music(double seconds) override {
    if (seconds > 0) Mix_SetMusicPosition(seconds);
  }

 private:
  bool channel_or_all(int c) { return c == -1 || valid_channel(c); }
};

// ALSA writes its own complaints to standard error while SDL probes it (no
// sound card, no default device): the one line the player writes when the
// device does not open says enough. SDL loads the library itself; loading
// it first here lets its error handler be replaced before the probe.
#ifdef __EMSCRIPTEN__
// The browser build has no ALSA and no dynamic loading.
void quiet_alsa() {}
#else
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;  // no ALSA here: nothing to quieten
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&ignore_alsa_message);
}
#endif

}  // namespace

std::unique_ptr<AudioDevice> open_audio(const std::string& setting, bool headless, std::string& error) {
  error.clear();
  if (setting == "none") return nullptr;
  if (!choose_driver(setting, headless, error)) return nullptr;
  quiet_alsa();
  if (!Sdl2Audio::open(error)) return nullptr;
  return std::make_unique<Sdl2Audio>();
}

}  // namespace ornqx
