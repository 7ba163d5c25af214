// Start-up and shutdown of sound: the tables and the audio device. Without
// a device everything still runs: loads give -1 and plays give 0.
#include <cstdio>
#include <string>

#include "platform/audio.h"
#include "runtime/player.h"
#include "sound/sound.h"

namespace ornqx {

namespace {

void release_all(Sound& s) {
  s.audio->halt_music();
  s.audio->halt_channel(-1);
  for (int32_t n = 0; n < kSongs; n++) unload_song(s, n);
  for (int32_t n = 0; n < kSounds; n++) unload_sound(s, n);
}

}  // namespace

void init_sound(Player& p) {
  Sound& s = p.sound;
  release_all(s);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    for (ChannelRecord& ch : s.channels) ch = ChannelRecord{};
  }
  if (s.device) return;
  std::string error;
  std::unique_ptr<AudioDevice> device = open_audio(p.settings.audio, p.settings.headless, error);
  if (!device) {
    if (!error.empty()) std::fprintf(stderr, "Unable to initialize audio: %s\n", error.c_str());
    return;
  }
  s.audio = std::move(device);
  s.device = true;
}

void close_sound(Player& p) {
  Sound& s = p.sound;
  release_all(s);
  if (s.device) s.audio = make_silent_audio();
  s.device = false;
}

Sound::~Sound() {
  // The audio thread may still be running the speed effect over this state.
  if (!device) return;
  release_all(*this);
  audio.reset();
}

}  // namespace ornqx
