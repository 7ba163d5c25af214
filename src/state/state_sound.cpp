// The sound's part of a save state: the files of the loaded sounds and
// songs (decoded again on loading), the channel records of the sounds
// playing, which resume at their position, and the song playing with its
// position.
#include "runtime/player.h"
#include "sound/sound.h"
#include "state/state_parts.h"

namespace ornqx {

namespace {

constexpr uint64_t kMaxSoundBytes = uint64_t{1} << 31;

// Everything stops and goes: the state's sounds and songs replace it.
void release_all(Sound& s) {
  s.audio->halt_music();
  s.audio->halt_channel(-1);
  for (int n = 0; n < kSounds; n++) unload_sound(s, n);
  for (int n = 0; n < kSongs; n++) unload_song(s, n);
  std::lock_guard<std::mutex> hold(s.lock);
  for (ChannelRecord& ch : s.channels) ch = ChannelRecord{};
}

}  // namespace

void write_sound(Player& p, StateWriter& w) {
  Sound& s = p.sound;
  w.tag("SOND");
  for (const SoundSlot& slot : s.sounds) {
    w.flag(slot.used);
    if (!slot.used) continue;
    w.flag(slot.loop);
    w.blob(slot.bytes);
  }
  for (int c = 0; c < kSoundChannels; c++) {
    ChannelRecord ch;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      ch = s.channels[c];
    }
    const bool playing = ch.data && !ch.ended && s.audio->playing(c);
    w.flag(playing);
    if (!playing) continue;
    for (int32_t v : {ch.freq, ch.volume, ch.sound, ch.position, ch.panning}) w.i32(v);
    w.u32(ch.fraction);
  }
  for (const SongSlot& song : s.songs) {
    w.flag(song.music != nullptr);
    if (!song.music) continue;
    w.i32(song.loop);
    w.blob(song.data);
  }
  const bool playing = s.song_started >= 0 && s.audio->music_playing();
  w.i32(playing ? s.song_started : -1);
  w.f64(playing ? s.audio->music_position(s.songs[s.song_started].music) : 0);
}

void read_sound(Player& p, StateReader& r) {
  Sound& s = p.sound;
  r.tag("SOND");
  release_all(s);
  for (SoundSlot& slot : s.sounds) {
    if (!r.flag()) continue;
    slot.used = 1;
    slot.loop = r.flag() ? 1 : 0;
    slot.bytes = r.blob(kMaxSoundBytes, "a sound");
    // A device that cannot decode it (or no device) keeps the number in use
    // with nothing to play, as if every channel were busy.
    slot.chunk = decode_sound(s, slot.bytes.data(), slot.bytes.size());
  }
  for (int c = 0; c < kSoundChannels; c++) {
    if (!r.flag()) continue;
    ChannelRecord ch;
    ch.freq = r.i32();
    ch.volume = r.i32();
    ch.sound = r.i32_in(0, kSounds - 1, "a channel's sound");
    const int32_t position = r.i32();
    ch.panning = r.i32();
    ch.fraction = r.u32() & 0xFF;
    const SoundSlot& slot = s.sounds[ch.sound];
    if (!slot.used) StateReader::fail("a channel plays a sound that is not loaded");
    if (!slot.chunk || !s.audio->valid_channel(c)) continue;
    ch.data = s.audio->sample_values(slot.chunk, ch.length);
    if (position < 0 || static_cast<uint32_t>(position) >= ch.length) StateReader::fail("a channel's position is past its sound");
    ch.position = position;
    ch.channel = c;
    ch.loop = slot.loop != 0;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      s.channels[c] = ch;
    }
    s.audio->set_channel_volume(c, ch.volume / 2);
    if (ch.panning >= 0) s.audio->set_panning(c, 255 - ch.panning, ch.panning);
    if (!s.audio->start_channel(c, slot.chunk, speed_effect, &s)) {
      std::lock_guard<std::mutex> hold(s.lock);
      s.channels[c].ended = true;
    }
  }
  for (SongSlot& song : s.songs) {
    if (!r.flag()) continue;
    song.loop = r.i32();
    song.data = r.blob(kMaxSoundBytes, "a song");
    song.music = song.data.empty() ? nullptr : s.audio->load_music(song.data.data(), song.data.size());
    if (!song.music) song = SongSlot{};
  }
  const int32_t playing = r.i32_in(-1, kSongs - 1, "the song playing");
  const double position = r.f64();
  if (playing >= 0 && s.songs[playing].music) {
    play_song(s, playing);
    if (position > 0 && position < 1e7) s.audio->seek_music(position);
  }
}

}  // namespace ornqx
