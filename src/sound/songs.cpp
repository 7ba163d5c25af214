// The song table: songs decoded by the mixer from a copy of their file that
// the table keeps for as long as the music may read it, played one at a
// time on the mixer's music stream.
#include "graphics/resource_bytes.h"
#include "platform/audio.h"
#include "runtime/errors.h"
#include "runtime/player.h"
#include "sound/sound.h"

namespace ornqx {

namespace {
bool song_in_use(const Sound& s, int32_t n) { return n >= 0 && n < kSongs && s.songs[n].music; }
}  // namespace

int32_t load_song_bytes(Sound& s, std::vector<uint8_t> bytes, int32_t loop) {
  int32_t n = 0;
  while (n < kSongs && s.songs[n].music) n++;
  if (n == kSongs || bytes.empty()) return -1;
  // The bytes read for this load become the slot's own copy (moving a vector
  // leaves its buffer in place), and the music is decoded from that copy.
  SongSlot& slot = s.songs[n];
  slot.data = std::move(bytes);
  slot.music = s.audio->load_music(slot.data.data(), slot.data.size());
  if (!slot.music) {
    slot = SongSlot{};
    return -1;
  }
  slot.loop = loop;
  return n;
}

int32_t load_song(Player& p, std::string_view name, int32_t loop) {
  std::vector<uint8_t> bytes;
  if (!read_resource_or_raise(p, name, error::song_not_found, bytes)) return -1;
  return load_song_bytes(p.sound, std::move(bytes), loop);
}

void unload_song(Sound& s, int32_t n) {
  if (!song_in_use(s, n)) return;
  s.audio->free_music(s.songs[n].music);  // stops it first: then its bytes can go
  if (s.song_started == n) s.song_started = -1;
  s.songs[n] = SongSlot{};
}

void play_song(Sound& s, int32_t n) {
  if (!song_in_use(s, n)) return;
  s.audio->halt_music();
  s.audio->play_music(s.songs[n].music, s.songs[n].loop != 0);
  s.song_started = n;
}

void stop_song(Sound& s) {
  s.audio->halt_music();
  s.song_started = -1;
}
bool song_playing(Sound& s) { return s.audio->music_playing(); }

}  // namespace ornqx
