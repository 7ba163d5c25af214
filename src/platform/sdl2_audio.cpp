// The audio device through SDL2 and SDL2_mixer, with the driver chosen by
// ORNQX_AUDIO. Headless runs only ever use a driver named on purpose, so
// machines without sound hardware meet no errors from the system's sound
// servers. The mixer indexes its channel array with whatever number it is
// given, so every channel number is checked here first.
//
// The mixer library is loaded when the device first opens, not with the
// player: it brings its decoders' libraries (a few dozen), whose loading
// would cost every start, even of a game that wants no sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdlib>
#include <new>
#include <type_traits>

#include "platform/audio.h"
#include "platform/sdl2_library.h"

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

// The mixer's entry points the device uses, reached through one table.
#define ORNQX_MIXER_CALLS(X)                                                                                 \
  X(AllocateChannels) X(CloseAudio) X(ExpireChannel) X(FreeChunk) X(FreeMusic) X(GetMusicPosition)        \
  X(HaltChannel) X(HaltMusic) X(Init) X(LoadMUS_RW) X(LoadWAV_RW) X(MasterVolume) X(OpenAudioDevice)      \
  X(PlayChannelTimed) X(Playing) X(PlayingMusic) X(PlayMusic) X(QuerySpec) X(Quit) X(RegisterEffect)     \
  X(SetMusicPosition) X(SetPanning) X(UnregisterAllEffects) X(Volume) X(VolumeMusic)

struct MixerCalls {
#define ORNQX_MIXER_ENTRY(name) decltype(&::Mix_##name) name = nullptr;
  ORNQX_MIXER_CALLS(ORNQX_MIXER_ENTRY)
#undef ORNQX_MIXER_ENTRY
};

#ifdef __EMSCRIPTEN__
// The browser build has no dynamic loading: the mixer is linked in.
const MixerCalls* load_mixer(std::string&) {
  static const MixerCalls linked = [] {
    MixerCalls m;
#define ORNQX_MIXER_ENTRY(name) m.name = &::Mix_##name;
    ORNQX_MIXER_CALLS(ORNQX_MIXER_ENTRY)
#undef ORNQX_MIXER_ENTRY
    return m;
  }();
  return &linked;
}
#else
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// The mixer, loaded at the first call and kept for the rest of the run;
// null with `error` set when it is not installed or lacks an entry point.
const MixerCalls* load_mixer(std::string& error) {
  static MixerCalls loaded;
  static std::string failure;
  static const bool ok = [] {
    void* library = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      failure = why ? why : std::string(kMixerLibrary) + " cannot be loaded";
      return false;
    }
#define ORNQX_MIXER_ENTRY(name)                                                  \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(library, "Mix_" #name)); \
  if (!loaded.name) {                                                            \
    failure = std::string(kMixerLibrary) + " has no Mix_" #name;                 \
    return false;                                                                \
  }
    ORNQX_MIXER_CALLS(ORNQX_MIXER_ENTRY)
#undef ORNQX_MIXER_ENTRY
    return true;
  }();
  if (!ok) error = failure;
  return ok ? &loaded : nullptr;
}
#endif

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
  explicit Sdl2Audio(const MixerCalls& mix) : mix_(mix) {}
  Sdl2Audio(const Sdl2Audio&) = delete;
  Sdl2Audio& operator=(const Sdl2Audio&) = delete;
  ~Sdl2Audio() override {
    if (!opened_) return;
    mix_.HaltChannel(-1);
    mix_.HaltMusic();
    mix_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The decoders stay while another device is still open.
    if (mix_.QuerySpec(nullptr, nullptr, nullptr) == 0) mix_.Quit();
  }

  // False with `error` set when the device cannot be opened.
  bool open(std::string& error) {
    mix_.Init(kDecoders);  // formats it cannot decode simply fail to load later
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      mix_.Quit();
      return false;
    }
    // No format changes allowed: SDL converts for the device, so the samples
    // and the speed effect always see 44100 Hz stereo 16-bit.
    if (mix_.OpenAudioDevice(audio::kRate, AUDIO_S16LSB, audio::kOutputChannels, audio::kBufferFrames, nullptr, 0) !=
        0) {
      error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      mix_.Quit();
      return false;
    }
    mix_.AllocateChannels(audio::kMixChannels);
    opened_ = true;
    return true;
  }

  audio::Sample* load_sample(const uint8_t* bytes, size_t size) override {
    if (size > INT32_MAX) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return nullptr;
    // The stream is closed here: some of the mixer's failure paths forget to
    // when asked to close it themselves.
    Mix_Chunk* c = mix_.LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    return reinterpret_cast<audio::Sample*>(c);
  }

  void free_sample(audio::Sample* s) override {
    if (s) mix_.FreeChunk(chunk(s));
  }

  const int16_t* sample_values(const audio::Sample* s, uint32_t& count) override {
    const Mix_Chunk* c = chunk(s);
    count = c->alen / 2;
    return reinterpret_cast<const int16_t*>(c->abuf);
  }

  bool valid_channel(int c) override { return c >= 0 && c < mix_.AllocateChannels(-1); }

  int first_idle_channel() override {
    const int n = mix_.AllocateChannels(-1);
    for (int c = 1; c < n; c++)
      if (!mix_.Playing(c)) return c;
    return -1;
  }

  bool start_channel(int c, audio::Sample* s, audio::ChannelEffect effect, void* user) override {
    if (!s || !valid_channel(c) || mix_.Playing(c)) return false;
    // An idle channel can keep effects: panning set while it was idle, or
    // ours when its sample was freed under it. The new sound starts with
    // ours alone.
    mix_.UnregisterAllEffects(c);
    if (mix_.RegisterEffect(c, effect, nullptr, user) == 0) return false;
    if (mix_.PlayChannelTimed(c, chunk(s), -1, -1) != c) {
      mix_.UnregisterAllEffects(c);
      return false;
    }
    return true;
  }

  int playing(int c) override { return channel_or_all(c) ? mix_.Playing(c) : 0; }

  void halt_channel(int c) override {
    if (channel_or_all(c)) mix_.HaltChannel(c);
  }

  void expire_channel(int c) override {
    if (valid_channel(c)) mix_.ExpireChannel(c, 1);
  }

  void set_channel_volume(int c, int volume) override {
    if (channel_or_all(c)) mix_.Volume(c, volume);
  }

  void set_panning(int c, int left, int right) override {
    if (channel_or_all(c))
      mix_.SetPanning(c == -1 ? MIX_CHANNEL_POST : c, static_cast<Uint8>(left), static_cast<Uint8>(right));
  }

  audio::Music* load_music(const uint8_t* bytes, size_t size) override {
    if (size > INT32_MAX) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return nullptr;
    Mix_Music* m = mix_.LoadMUS_RW(rw, 0);  // the stream is ours to close, as for samples
    if (!m) {
      SDL_RWclose(rw);
      return nullptr;
    }
    audio::Music* held = new (std::nothrow) audio::Music{m, rw};
    if (!held) {
      mix_.FreeMusic(m);
      SDL_RWclose(rw);
    }
    return held;
  }

  void free_music(audio::Music* m) override {
    if (!m) return;
    mix_.FreeMusic(m->music);
    SDL_RWclose(m->stream);
    delete m;
  }

  void play_music(audio::Music* m, bool loop) override {
    if (m) mix_.PlayMusic(m->music, loop ? -1 : 1);
  }

  void halt_music() override { mix_.HaltMusic(); }

  bool music_playing() override { return mix_.PlayingMusic() != 0; }
  // The samples through the mixer's master volume; the song's volume is
  // kept and given back.
  void set_muted(bool muted) override {
    mix_.MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    if (muted) music_volume_ = mix_.VolumeMusic(-1);
    mix_.VolumeMusic(muted ? 0 : music_volume_);
  }

  double music_position(audio::Music* m) override {
    const double at = m ? mix_.GetMusicPosition(m->music) : -1;
    return at > 0 ? at : 0;
  }
  void seek_music(double seconds) override {
    if (seconds > 0) mix_.SetMusicPosition(seconds);
  }

 private:
  const MixerCalls& mix_;
  bool opened_ = false;
  bool channel_or_all(int c) { return c == -1 || valid_channel(c); }
  int music_volume_ = MIX_MAX_VOLUME;  // the song's volume while muted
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
  const MixerCalls* mix = load_mixer(error);
  if (!mix) return nullptr;
  quiet_alsa();
  auto device = std::make_unique<Sdl2Audio>(*mix);
  if (!device->open(error)) return nullptr;
  return device;
}

}  // namespace ornqx
