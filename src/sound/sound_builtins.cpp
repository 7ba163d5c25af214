// The sound, song, CD and mixer-level built-ins: arguments limited as the
// system does before anything else, then the workers of effects.cpp and
// songs.cpp.
#include <algorithm>

#include "replay/session.h"
#include "runtime/builtin.h"
#include "runtime/layout.h"
#include "sound/sound.h"

namespace ornqx::builtin {

namespace {
int32_t volume_arg(int32_t v) { return std::clamp(v, 0, 511); }
int32_t frequency_arg(int32_t f) { return std::max(f, 8); }
int32_t panning_arg(int32_t v) { return std::clamp(v, 0, 255); }
}  // namespace

void load_pcm(Player& p) {
  char scratch[2];
  ret(p, 2, load_pcm_wav(p, text_arg(p, arg(p, 2, 0), scratch), arg(p, 2, 1)));
}

void unload_pcm(Player& p) {
  int32_t n = arg(p, 1, 0);
  unload_sound(p.sound, n);
  ret(p, 1, n);
}

// The mixer runs on its own thread, at its own pace: which channel a sound
// gets and what still plays are recorded answers in a session.
void sound(Player& p) {
  const int32_t n = arg(p, 3, 0), volume = volume_arg(arg(p, 3, 1)), frequency = frequency_arg(arg(p, 3, 2));
  if (!p.session) {
    ret(p, 3, play_sound(p.sound, n, volume, frequency));
    return;
  }
  if (replaying(p)) {
    // The recorded session's channel, which the sound plays on again.
    const int32_t channel = sound_answer(p, -1);
    if (channel < 0) {
      ret(p, 3, play_sound(p.sound, n, volume, frequency));
    } else {
      if (channel > 0) play_sound(p.sound, n, volume, frequency, channel);
      ret(p, 3, channel);
    }
    return;
  }
  ret(p, 3, sound_answer(p, play_sound(p.sound, n, volume, frequency)));
}

void stop_sound(Player& p) {
  ornqx::stop_sound(p.sound, arg(p, 1, 0));
  ret(p, 1, 0);
}

void change_sound(Player& p) {
  int32_t c = arg(p, 3, 0);
  ornqx::change_sound(p.sound, c, volume_arg(arg(p, 3, 1)), frequency_arg(arg(p, 3, 2)));
  ret(p, 3, c);
}

void change_channel(Player& p) {
  int32_t c = arg(p, 3, 0);
  ornqx::change_channel(p.sound, c, volume_arg(arg(p, 3, 1)), panning_arg(arg(p, 3, 2)));
  ret(p, 3, c);
}

void is_playing_sound(Player& p) {
  const int32_t playing = ornqx::is_playing_sound(p.sound, arg(p, 1, 0));
  ret(p, 1, p.session ? sound_answer(p, playing) : playing);
}

// The mixer levels have no effect in this player: only the counter that
// nothing reads would be cleared.
void reset_sound(Player& p) { ret(p, 0, 0); }

// The master, effects and CD levels of `setup` are kept within 0..15; the
// levels themselves change nothing audible.
void set_volume(Player& p) {
  for (int i = 5; i <= 7; i++) {
    int32_t& level = word(p, global::setup + i);
    level = std::clamp(level, 0, 15);
  }
  ret(p, 0, 0);
}

void load_song(Player& p) {
  char scratch[2];
  ret(p, 2, ornqx::load_song(p, text_arg(p, arg(p, 2, 0), scratch), arg(p, 2, 1)));
}

void unload_song(Player& p) {
  int32_t n = arg(p, 1, 0);
  ornqx::unload_song(p.sound, n);
  ret(p, 1, n);
}

void song(Player& p) {
  int32_t n = arg(p, 1, 0);
  play_song(p.sound, n);
  ret(p, 1, n);
}

void stop_song(Player& p) {
  ornqx::stop_song(p.sound);
  ret(p, 0, 0);
}

// The mixer reports no position inside a song.
void set_song_pos(Player& p) { ret(p, 1, arg(p, 1, 0)); }
void get_song_pos(Player& p) { ret(p, 0, 0); }
void get_song_line(Player& p) { ret(p, 0, 0); }

void is_playing_song(Player& p) {
  const int32_t playing = song_playing(p.sound) ? 1 : 0;
  ret(p, 0, p.session ? sound_answer(p, playing) : playing);
}

// There is no CD-audio device.
void play_cd(Player& p) { ret(p, 2, arg(p, 2, 0)); }
void stop_cd(Player& p) { ret(p, 0, 0); }
void is_playing_cd(Player& p) { ret(p, 0, 0); }

}  // namespace ornqx::builtin
