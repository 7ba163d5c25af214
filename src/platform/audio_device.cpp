// Opening and closing the audio device through SDL2 and SDL2_mixer, with
// the driver chosen by ORNQX_AUDIO. Headless runs only ever use a driver
// named on purpose, so machines without sound hardware meet no errors from
// the system's sound servers.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "platform/audio.h"

namespace ornqx::audio {

namespace {
bool g_open = false;

constexpr int kDecoders = MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG;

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
}  // namespace

OpenResult open_device(const std::string& setting, bool headless, std::string& error) {
  if (g_open) return OpenResult::opened;
  if (setting == "none") return OpenResult::not_wanted;
  if (!choose_driver(setting, headless, error)) return OpenResult::failed;
  Mix_Init(kDecoders);  // formats it cannot decode simply fail to load later
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    Mix_Quit();
    return OpenResult::failed;
  }
  // No format changes allowed: SDL converts for the device, so the samples
  // and the speed effect always see 44100 Hz stereo 16-bit.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16LSB, kOutputChannels, kBufferFrames, nullptr, 0) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Mix_Quit();
    return OpenResult::failed;
  }
  Mix_AllocateChannels(kMixChannels);
  g_open = true;
  return OpenResult::opened;
}

void close_device() {
  if (!g_open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  Mix_Quit();
  g_open = false;
}

bool device_open() { return g_open; }

}  // namespace ornqx::audio
