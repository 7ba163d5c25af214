// The silent audio device: no sound wanted, or none to be had. Loads give
// null, so the sound built-ins report what they do without a device.
#include "platform/audio.h"

namespace ornqx {

namespace {

class SilentAudio final : public AudioDevice {
 public:
  audio::Sample* load_sample(const uint8_t*, size_t) override { return nullptr; }
  void free_sample(audio::Sample*) override {}
  const int16_t* sample_values(const audio::Sample*, uint32_t& count) override {
    count = 0;
    return nullptr;
  }
  bool valid_channel(int) override { return false; }
  int first_idle_channel() override { return -1; }
  bool start_channel(int, audio::Sample*, audio::ChannelEffect, void*) override { return false; }
  int playing(int) override { return 0; }
  void halt_channel(int) override {}
  void expire_channel(int) override {}
  void set_channel_volume(int, int) override {}
  void set_panning(int, int, int) override {}
  audio::Music* load_music(const uint8_t*, size_t) override { return nullptr; }
  void free_music(audio::Music*) override {}
  void play_music(audio::Music*, bool) override {}
  void halt_music() override {}
  bool music_playing() override { return false; }
};

}  // namespace

std::unique_ptr<AudioDevice> make_silent_audio() { return std::make_unique<SilentAudio>(); }

}  // namespace ornqx
