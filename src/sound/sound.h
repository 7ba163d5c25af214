// State of the subsystem that keeps sound effects, channels and songs.
//
// Sounds play on mixer channels through a speed effect that runs on the
// audio thread and reads the channel records; those records are shared with
// it under `lock`, held briefly on both sides and never across a mixer call.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace ornqx {

struct Player;

inline constexpr int kSounds = 128;
inline constexpr int kSoundChannels = 64;
inline constexpr int kSongs = 128;

struct SoundSlot {
  uint8_t used = 0;
  audio::Sample* chunk = nullptr;  // null when this device could not decode it
  uint8_t loop = 0;
  std::vector<uint8_t> bytes;      // the file it was decoded from (save states keep it)
};

// What the speed effect needs to play one channel.
struct ChannelRecord {
  int32_t freq = 256;      // speed in 1/256ths of the recorded one
  int32_t volume = 0;      // as given to `sound`, 0..511
  int32_t channel = 0;
  int32_t sound = -1;      // sound number playing here
  int32_t position = 0;    // index of the next 16-bit value of the sample
  uint32_t fraction = 0;   // the position's part of a frame, in 1/256ths
  const int16_t* data = nullptr;  // the sample's values while it plays here
  uint32_t length = 0;            // their count
  bool loop = false;
  bool ended = false;      // a sound that does not loop reached its end
  int32_t panning = -1;    // as last given to `change_channel`, -1 = never
};

struct SongSlot {
  std::vector<uint8_t> data;       // the file's bytes, read by the music while it plays
  int32_t loop = 0;
  audio::Music* music = nullptr;   // set exactly while the slot is in use
};

struct Sound {
  SoundSlot sounds[kSounds];
  ChannelRecord channels[kSoundChannels];
  SongSlot songs[kSongs];
  int32_t song_started = -1;       // the song play_song started last, -1 after stop_song
  std::mutex lock;                 // guards `channels`
  bool device = false;             // this player opened the audio device
  std::unique_ptr<AudioDevice> audio = make_silent_audio();  // silent until opened

  Sound() = default;
  ~Sound();  // stops the audio thread's use of this state
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
};

// Start-up: empty sound and song tables, then the audio device.
void init_sound(Player& p);
// Exit: stop and release everything.
void close_sound(Player& p);

// Effects and channels (the built-ins' workers).
int32_t load_pcm_wav(Player& p, std::string_view name, int32_t loop);
// The sample of a sound file or of raw 8-bit PCM, or null.
audio::Sample* decode_sound(Sound& s, const uint8_t* bytes, size_t size);
// Sound number 0..127 for the bytes of a sound file or of raw 8-bit PCM, or -1.
int32_t load_sound(Sound& s, const uint8_t* bytes, size_t size, bool loop);
void unload_sound(Sound& s, int32_t n);
// Channel number, or 0 when it cannot play. A replay gives the channel the
// recorded session played on (`channel`); else the mixer picks one.
int32_t play_sound(Sound& s, int32_t n, int32_t volume, int32_t frequency, int32_t channel = -1);
void stop_sound(Sound& s, int32_t c);
void change_sound(Sound& s, int32_t c, int32_t volume, int32_t frequency);
void change_channel(Sound& s, int32_t c, int32_t volume, int32_t panning);
int32_t is_playing_sound(Sound& s, int32_t c);

// Songs.
int32_t load_song(Player& p, std::string_view name, int32_t loop);
int32_t load_song_bytes(Sound& s, std::vector<uint8_t> bytes, int32_t loop);
void unload_song(Sound& s, int32_t n);
void play_song(Sound& s, int32_t n);
void stop_song(Sound& s);
bool song_playing(Sound& s);

// Raw 8-bit unsigned mono PCM at 11025 Hz wrapped as a canonical WAV file.
std::vector<uint8_t> wrap_pcm_as_wav(const uint8_t* data, size_t size);
// Bytes 0..3 are "RIFF" and 8..11 "WAVE".
bool is_wav(const uint8_t* bytes, size_t size);
// A WAV file's RIFF and chunk sizes all fit in its bytes (true for other
// files). A file that starts with "WAVE" and no RIFF header counts as a WAV
// file here: the mixer reads it as one.
bool wav_sizes_fit(const uint8_t* bytes, size_t size);
// Lowers every size of a WAV file that claims more bytes than follow it;
// true when one was changed.
bool fit_wav_sizes(std::vector<uint8_t>& wav);

// The speed effect's work for one buffer of `frames` stereo frames: fills
// `out` from the record's sample at its speed (the limited speed is stored
// back). True when a sound that does not loop has reached its end; the rest
// of the buffer is then silent.
bool render_speed(ChannelRecord& ch, int16_t* out, int frames);
// The mixer's effect callback around render_speed; `user` is the Sound.
void speed_effect(int channel, void* stream, int bytes, void* user);

}  // namespace ornqx
