// The audio device and the mixer behind a small interface: decoded samples
// played on mixing channels through a per-channel effect, and one music
// stream. Every call is safe without a device (loads give null, plays do
// nothing) and with any channel number: numbers the mixer does not have are
// ignored instead of reaching it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace ornqx::audio {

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

enum class OpenResult { opened, not_wanted, failed };

// Opens the device. `setting` is ORNQX_AUDIO: "" = SDL's choice (the dummy
// driver when headless, unless SDL_AUDIODRIVER names one), "none" = no
// device, "disk:FILE" = SDL's disk driver writing the mixed output to FILE.
// On failure `error` says why.
OpenResult open_device(const std::string& setting, bool headless, std::string& error);
void close_device();
bool device_open();

// Decodes a sound file (WAV, AIFF, VOC, OGG, FLAC, MP3...) from memory; null
// when it cannot be decoded or there is no device.
Sample* load_sample(const uint8_t* bytes, size_t size);
// Stops every channel playing it, then frees it.
void free_sample(Sample* s);
// The sample's 16-bit values (count of values, not frames).
const int16_t* sample_values(const Sample* s, uint32_t& count);

// The effect run on the audio thread each time the mixer renders a channel:
// it may rewrite the `bytes` bytes at `stream`. It runs with the mixer locked:
// it must not call into the mixer except expire_channel.
using ChannelEffect = void (*)(int channel, void* stream, int bytes, void* user);

// Channel c exists in the mixer (−1, "every channel", does not).
bool valid_channel(int c);
// The lowest channel from 1 on that plays nothing, or −1.
int first_idle_channel();
// Starts s on idle channel c, repeating without end, with `effect` as the
// channel's only effect (it decides when the sound really stops).
bool start_channel(int c, Sample* s, ChannelEffect effect, void* user);
// 1 while c plays; for c = −1 the number of channels playing.
int playing(int c);
void halt_channel(int c);       // c = −1 halts every channel
// Stops c at the mixer's next pass; the one mixer call an effect may make.
void expire_channel(int c);
void set_channel_volume(int c, int volume);  // 0..128; c = −1 every channel
// Gains 0..255 (255 = unattenuated); c = −1 pans the whole output.
void set_panning(int c, int left, int right);

// Decodes a song from memory. The bytes are read while the song plays:
// they must stay in place until free_music has returned.
Music* load_music(const uint8_t* bytes, size_t size);
void free_music(Music* m);  // stops it first if it plays
void play_music(Music* m, bool loop);
void halt_music();
bool music_playing();

}  // namespace ornqx::audio
