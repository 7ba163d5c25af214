// The audio device and its mixer behind a small interface: decoded samples
// played on mixing channels through a per-channel effect, and one music
// stream. Every call is safe with any channel number: numbers the mixer
// does not have are ignored instead of reaching it. The silent device (no
// sound wanted, or none to be had) takes every call and plays nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ornqx {

namespace audio {

struct Sample;  // a decoded sample in the output format
struct Music;   // a song decoded from bytes that the caller keeps alive

// The output format: samples are converted to it when loaded, so a sample's
// data are interleaved left/right signed 16-bit values at this rate.
inline constexpr int kRate = 44100;
inline constexpr int kOutputChannels = 2;
inline constexpr int kBufferFrames = 1024;
// Mixing channels. Channel 0 is kept free so that a channel number handed
// to a program is never 0, the number that means "could not play".
inline constexpr int kMixChannels = 9;

// The effect run on the audio thread each time the mixer renders a channel:
// it may rewrite the `bytes` bytes at `stream`. It runs with the mixer locked:
// it must not call into the device except expire_channel.
using ChannelEffect = void (*)(int channel, void* stream, int bytes, void* user);

}  // namespace audio

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Decodes a sound file (WAV, AIFF, VOC, OGG, FLAC, MP3...) from memory;
  // null when it cannot be decoded or nothing plays.
  virtual audio::Sample* load_sample(const uint8_t* bytes, size_t size) = 0;
  // Stops every channel playing it, then frees it.
  virtual void free_sample(audio::Sample* s) = 0;
  // The sample's 16-bit values (count of values, not frames).
  virtual const int16_t* sample_values(const audio::Sample* s, uint32_t& count) = 0;

  // Channel c exists in the mixer (−1, "every channel", does not).
  virtual bool valid_channel(int c) = 0;
  // The lowest channel from 1 on that plays nothing, or −1.
  virtual int first_idle_channel() = 0;
  // Starts s on idle channel c, repeating without end, with `effect` as the
  // channel's only effect (it decides when the sound really stops).
  virtual bool start_channel(int c, audio::Sample* s, audio::ChannelEffect effect, void* user) = 0;
  // 1 while c plays; for c = −1 the number of channels playing.
  virtual int playing(int c) = 0;
  virtual void halt_channel(int c) = 0;  // c = −1 halts every channel
  // Stops c at the mixer's next pass; the one call an effect may make.
  virtual void expire_channel(int c) = 0;
  virtual void set_channel_volume(int c, int volume) = 0;  // 0..128; c = −1 every channel
  // Gains 0..255 (255 = unattenuated); c = −1 pans the whole output.
  virtual void set_panning(int c, int left, int right) = 0;

  // Decodes a song from memory. The bytes are read while the song plays:
  // they must stay in place until free_music has returned.
  virtual audio::Music* load_music(const uint8_t* bytes, size_t size) = 0;
  virtual void free_music(audio::Music* m) = 0;  // stops it first if it plays
  virtual void play_music(audio::Music* m, bool loop) = 0;
  virtual void halt_music() = 0;
  virtual bool music_playing() = 0;
  // Seconds into the playing song, and a jump there (a save state resumed);
  // devices that cannot tell give 0 and ignore the jump.
  virtual double music_position(audio::Music*) { return 0; }
  virtual void seek_music(double) {}

  // Silences the whole output, or gives it back, without touching what the
  // game set (the player's pause and fast-forward).
  virtual void set_muted(bool) {}
};

// The device that plays nothing.
std::unique_ptr<AudioDevice> make_silent_audio();

// Opens the device that `setting` (ORNQX_AUDIO) asks for: "" = the system's
// choice (a driver that needs no sound hardware when headless, unless
// SDL_AUDIODRIVER names one), "disk:FILE" = the mixed output written to
// FILE. Null for "none", and null with `error` set when it cannot be opened.
// Provided by the backend that plays sound.
std::unique_ptr<AudioDevice> open_audio(const std::string& setting, bool headless, std::string& error);

}  // namespace ornqx
