// Sound and song tables over the dummy audio driver (headless): loading WAV
// and raw files, the table limits, channels and their numbers, songs, and
// the missing device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "files_fixture.h"
#include "platform/audio.h"
#include "runtime/layout.h"
#include "sound/sound.h"

namespace ornqx {
namespace {

using files_test::FilesTest;
using files_test::write_file;

// A 16-bit mono WAV file of `frames` frames of a square wave.
std::string wav_file(int frames, int rate = 22050) {
  std::vector<int16_t> pcm(frames);
  // The sign changes every 25 frames, so one wave takes 50 frames, which is 441 Hz at the default
  // rate.
  for (int i = 0; i < frames; i++) pcm[i] = (i / 25) % 2 ? 8000 : -8000;
  // Copies the number's bytes as they lie in memory, which matches WAV's little-endian fields only
  // on a little-endian machine.
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  // 36 is the part of the header after the RIFF size: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's head. The samples therefore start at byte 44, and the data size is at
  // byte 40.
  return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) +
         u16(16) + "data" + u32(bytes) + std::string(reinterpret_cast<const char*>(pcm.data()), bytes);
}

// Waits (real time: the audio thread plays at the device's pace) until
// `done` holds, for at most two seconds.
template <class F>
bool eventually(F done) {
  for (int i = 0; i < 200; i++) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look after the final sleep, so a change during those 10 ms still counts.
  return done();
}

class SoundTest : public FilesTest {
 protected:
  // The settings must be headless before init_sound() runs. A failed ASSERT here keeps the test
  // body from running without a device.
  void SetUp() override {
    FilesTest::SetUp();
    p.settings.headless = true;
    init_sound(p);
    ASSERT_TRUE(p.sound.device) << "the dummy audio driver did not open";
  }
  // Sound is closed before the base fixture is taken down, the reverse of the order in SetUp.
  void TearDown() override {
    close_sound(p);
    FilesTest::TearDown();
  }
  // Gives the table slot, or -1 when the bytes can't be loaded or the table is full.
  int32_t load(const std::string& bytes, bool loop = false) {
    return load_sound(p.sound, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), loop);
  }
};

TEST_F(SoundTest, RawBytesPlayAsEightBitMonoAt11025) {
  // Each raw byte becomes 4 output frames (11025 -> 44100 Hz) of two equal
  // sides; 0x80 is silence, higher bytes are positive.
  int32_t n = load(std::string(100, '\x80') + std::string(100, '\xC0'));
  ASSERT_EQ(n, 0);
  uint32_t count;
  // `count` is filled in by the call and counts single 16-bit values, both sides together.
  const int16_t* v = p.sound.audio->sample_values(p.sound.sounds[n].chunk, count);
  // 200 bytes times 4 frames times 2 sides is 1600. The margin of 16 leaves room for the rate
  // conversion.
  EXPECT_NEAR(count, 200u * 4 * 2, 16u);
  EXPECT_EQ(v[100], 0);
  // 0xC0 lies 64 above the middle, about 16384 as a 16-bit value, so 10000 is a loose lower bound.
  EXPECT_GT(v[count - 100], 10000);
  EXPECT_EQ(v[count - 100], v[count - 99]);
}

TEST_F(SoundTest, LoadFailuresGiveMinusOne) {
  // The length 20 is given because the text contains zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(load(std::string("RIFF\x10\0\0\0WAVEjunkjunk", 20)), -1) << "a broken WAV is not taken for raw sound";
  EXPECT_EQ(p.sound.sounds[0].used, 0);
  write_file("tone.wav", wav_file(1000));
  // The same failing load is tried twice: with error 128 ignored it returns -1, and then the error
  // number itself is checked.
  EXPECT_EQ(ignoring(128, builtin::load_pcm, {str("missing.wav"), 0}), -1);
  EXPECT_EQ(error_of(builtin::load_pcm, {str("missing.wav"), 0}), 128);
  // Slot 0 shows that the failed loads before it used up no place in the table.
  EXPECT_EQ(call(builtin::load_pcm, {str("tone.wav"), 0}), 0);
}

TEST_F(SoundTest, WavSizesBeyondTheFileAreCutToIt) {
  // The mixer would allocate what the sizes claim; it also reads a file that
  // starts at its "WAVE" tag, without the RIFF header.
  const uint32_t huge = 0xF0000000;
  std::string riff = wav_file(1000);
  std::memcpy(&riff[40], &huge, 4);  // the data chunk claims nearly 4 GB
  std::memcpy(&riff[4], &huge, 4);
  // Drops "RIFF" and its size, 8 bytes, so the copy starts at "WAVE" and only the data size is
  // still too large.
  const std::string bare = riff.substr(8);
  for (const std::string& wav : {riff, bare}) {
    SCOPED_TRACE(wav.substr(0, 4));
    const auto* bytes = reinterpret_cast<const uint8_t*>(wav.data());
    EXPECT_FALSE(wav_sizes_fit(bytes, wav.size()));
    // A copy, because fit_wav_sizes() corrects the bytes in place and the original must still be
    // wrong when load() gets it.
    std::vector<uint8_t> fitted(bytes, bytes + wav.size());
    EXPECT_TRUE(fit_wav_sizes(fitted));
    EXPECT_TRUE(wav_sizes_fit(fitted.data(), fitted.size()));
    int32_t n = load(wav);
    ASSERT_GE(n, 0);
    uint32_t count;
    p.sound.audio->sample_values(p.sound.sounds[n].chunk, count);
    EXPECT_EQ(count, 1000u * 2 * 2) << "22050 Hz mono: two stereo frames per frame";
  }
}

TEST_F(SoundTest, TheTableHolds128Sounds) {
  std::string wav = wav_file(100);
  // The lowest free slot is taken each time, so the result equals the loop counter.
  for (int i = 0; i < kSounds; i++) ASSERT_EQ(load(wav), i);
  EXPECT_EQ(load(wav), -1);  // full: no error
  unload_sound(p.sound, 5);
  unload_sound(p.sound, 200);  // outside the table: ignored
  // Slot 5 is the only free one, so getting 5 shows that unloading made it usable again.
  EXPECT_EQ(load(wav), 5);
}

TEST_F(SoundTest, ChannelsAreNumberedFromOneAndZeroMeansNotPlayed) {
  // Looping, so that no channel ends by itself and frees its number during the test.
  int32_t n = load(wav_file(2000), true);
  EXPECT_EQ(play_sound(p.sound, 7, 256, 256), 0) << "an empty slot";
  EXPECT_EQ(play_sound(p.sound, -1, 256, 256), 0);
  EXPECT_EQ(play_sound(p.sound, 128, 256, 256), 0);
  std::vector<int32_t> got;
  for (int i = 0; i < 9; i++) got.push_back(play_sound(p.sound, n, 256, 256));
  EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 0})) << "eight channels, then none free";
  // -1 asks for the number of playing channels instead of the state of one.
  EXPECT_EQ(is_playing_sound(p.sound, -1), 8);
  EXPECT_EQ(p.sound.channels[3].sound, n);
  stop_sound(p.sound, 3);
  EXPECT_EQ(is_playing_sound(p.sound, 3), 0);
  // Channel 3 is the only free one after the stop, so it must be handed out again.
  EXPECT_EQ(play_sound(p.sound, n, 256, 256), 3);
}

TEST_F(SoundTest, ChannelNumbersTheMixerLacksAreIgnored) {
  int32_t n = load(wav_file(2000), true);
  int32_t c = play_sound(p.sound, n, 256, 256);
  // -1 is left out because it stands for all channels. 9 is the first number above the eight that
  // exist.
  for (int32_t bad : {-2, -1000, 9, 63, 64, 1 << 30}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(is_playing_sound(p.sound, bad), 0);
    stop_sound(p.sound, bad);
    change_sound(p.sound, bad, 256, 256);
    change_channel(p.sound, bad, 256, 0);
  }
  EXPECT_EQ(is_playing_sound(p.sound, c), 1);
}

TEST_F(SoundTest, BuiltinsLimitTheirArguments) {
  write_file("tone.wav", wav_file(4000));
  int32_t n = call(builtin::load_pcm, {str("tone.wav"), 1});
  // Volume 9999 is cut to 511 and speed 2 is raised to 8. The change below tests the lower end,
  // where volume -4 becomes 0.
  int32_t c = call(builtin::sound, {n, 9999, 2});
  ASSERT_GT(c, 0);
  EXPECT_EQ(p.sound.channels[c].volume, 511);
  EXPECT_EQ(p.sound.channels[c].freq, 8);
  EXPECT_EQ(call(builtin::change_sound, {c, -4, 0}), c);
  EXPECT_EQ(p.sound.channels[c].volume, 0);
  EXPECT_EQ(p.sound.channels[c].freq, 8);
  EXPECT_EQ(call(builtin::change_channel, {c, 300, 999}), c);
  EXPECT_EQ(call(builtin::stop_sound, {c}), 0);
  EXPECT_EQ(call(builtin::unload_pcm, {n}), n);
}

TEST_F(SoundTest, SingleSoundsEndAndUnloadingStopsLoops) {
  // 500 frames at 22050 Hz last about 23 ms, well inside the two seconds eventually() allows.
  int32_t once = load(wav_file(500)), loop = load(wav_file(500), true);
  int32_t a = play_sound(p.sound, once, 256, 256), b = play_sound(p.sound, loop, 256, 256);
  EXPECT_TRUE(eventually([&] { return is_playing_sound(p.sound, a) == 0; }));
  EXPECT_EQ(is_playing_sound(p.sound, b), 1);
  // Asks the mixer itself, as the sound table may count a channel as ended before the mixer has
  // stopped it.
  EXPECT_TRUE(eventually([&] { return p.sound.audio->playing(a) == 0; })) << "the mixer stops the ended channel";
  unload_sound(p.sound, loop);
  EXPECT_EQ(is_playing_sound(p.sound, b), 0);
  EXPECT_EQ(p.sound.sounds[loop].used, 0);
}

TEST_F(SoundTest, SongsLoadPlayAndStop) {
  std::string tune = wav_file(2205);  // a tenth of a second
  std::vector<uint8_t> bytes(tune.begin(), tune.end());
  // The last argument is the loop flag: the song in slot 0 plays once and the one in slot 1
  // repeats.
  EXPECT_EQ(load_song_bytes(p.sound, bytes, 0), 0);
  EXPECT_EQ(load_song_bytes(p.sound, bytes, 1), 1) << "the same song twice is two songs";
  EXPECT_EQ(load_song_bytes(p.sound, {1, 2, 3, 4}, 0), -1);
  EXPECT_EQ(load_song_bytes(p.sound, {}, 0), -1);

  play_song(p.sound, 1);
  EXPECT_TRUE(song_playing(p.sound));
  play_song(p.sound, 9);  // a free slot: the current song goes on
  // Longer than two rounds of the tenth-second song, so one that did not loop would have ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_TRUE(song_playing(p.sound)) << "a looping song goes on";
  unload_song(p.sound, 1);
  EXPECT_FALSE(song_playing(p.sound));
  EXPECT_EQ(p.sound.songs[1].music, nullptr);

  play_song(p.sound, 0);
  EXPECT_TRUE(song_playing(p.sound));
  EXPECT_TRUE(eventually([&] { return !song_playing(p.sound); })) << "a song played once ends";
  EXPECT_EQ(ignoring(167, builtin::load_song, {str("nothing.ogg"), 0}), -1);
  write_file("tune.wav", tune);
  // Slot 1 was freed by the unload above while slot 0 is still in use.
  EXPECT_EQ(call(builtin::load_song, {str("tune.wav"), 0}), 1);
  EXPECT_EQ(call(builtin::song, {1}), 1);
  EXPECT_EQ(call(builtin::is_playing_song, {}), 1);
  EXPECT_EQ(call(builtin::stop_song, {}), 0);
  EXPECT_EQ(call(builtin::is_playing_song, {}), 0);
}

TEST_F(SoundTest, SetVolumeKeepsTheLevelsInRange) {
  int32_t* levels = p.vm.mem + global::setup + 5;
  // One level below the range, one inside and one above: -3 becomes 0, 9 stays and 40 becomes 15.
  levels[0] = -3, levels[1] = 9, levels[2] = 40;
  EXPECT_EQ(call(builtin::set_volume, {}), 0);
  EXPECT_EQ(std::vector<int32_t>(levels, levels + 3), (std::vector<int32_t>{0, 9, 15}));
}

TEST(SoundDevice, WithoutADeviceLoadsAndPlaysFailQuietly) {
  // "none" is a valid choice and must be silent, whereas an unknown output is reported. Both leave
  // the player without a device, and the calls below must cope with that in the same way.
  for (const char* setting : {"none", "bogus"}) {
    SCOPED_TRACE(setting);
    Player p;
    p.settings.headless = true;
    p.settings.audio = setting;
    testing::internal::CaptureStderr();
    init_sound(p);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(p.sound.device);
    if (std::strcmp(setting, "none") == 0)
      EXPECT_EQ(err, "");
    else
      EXPECT_NE(err.find("Unable to initialize audio: ORNQX_AUDIO=bogus"), std::string::npos) << err;
    std::string wav = wav_file(100);
    EXPECT_EQ(load_sound(p.sound, reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), false), -1);
    EXPECT_EQ(play_sound(p.sound, 0, 256, 256), 0);
    EXPECT_EQ(is_playing_sound(p.sound, -1), 0);
    EXPECT_EQ(load_song_bytes(p.sound, std::vector<uint8_t>(wav.begin(), wav.end()), 0), -1);
    close_sound(p);
  }
}

TEST(SoundPcm, RawBytesAreWrappedAsCanonicalWav) {
  // Three bytes make the RIFF size 36 + 3 = 39. The rate 11025 is 0x2B11, stored low byte first,
  // and appears twice because 8-bit mono uses one byte per frame.
  const uint8_t raw[3] = {1, 2, 3};
  std::vector<uint8_t> w = wrap_pcm_as_wav(raw, 3);
  const uint8_t expect[] = {'R', 'I', 'F', 'F', 39, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                            1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0,
                            'd', 'a', 't', 'a', 3, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(w, std::vector<uint8_t>(expect, expect + sizeof expect));
  EXPECT_TRUE(is_wav(w.data(), w.size()));
  // The "WAVE" tag ends at byte 12, so 11 bytes are one too few to recognize the file.
  EXPECT_FALSE(is_wav(w.data(), 11));
}

}  // namespace
}  // namespace ornqx
