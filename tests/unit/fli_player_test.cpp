// The animation built-ins on files made by mkres: the frame sequence, the
// pixels and colours they leave, the errors, and damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "fli.h"
#include "input_fixture.h"
#include "temp_folder_fixture.h"
#include "render/palette.h"
#include "render/screen.h"

namespace ornqx {
namespace {

namespace fs = std::filesystem;
using mkres::Bytes;
using testing::call;

constexpr int kStartFli = 43, kFrameFli = 44, kEndFli = 45, kResetFli = 46;
constexpr int32_t kName = 0x8000;  // where the file name string goes in mem

class FliPlayer : public ::testing::Test {
 protected:
  testing::FakePlatform* fake = nullptr;  // set by make_player: declared first
  std::unique_ptr<Player> owner = testing::make_player(&fake);
  Player& p = *owner;
  std::optional<ornqx_test::TempFolder> folder;

  void SetUp() override {
    p.vm.process_area_end = 0x20000;
    alloc_screen_buffers(p);
    folder.emplace();
  }
  void TearDown() override {
    owner.reset();  // closes the animation before its folder goes
    folder.reset();
  }
  void write(const std::string& name, const Bytes& bytes) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  int32_t start_fli(const std::string& name) {
    std::memcpy(p.vm.memb + int64_t(kName) * 4, name.c_str(), name.size() + 1);
    return call(p, kStartFli, {kName, 10, 20});
  }
  // The run-time error start_fli raises (the program ignoring none), or 0.
  int start_error(const std::string& name) {
    ::testing::internal::CaptureStderr();
    try {
      start_fli(name);
    } catch (const PlayerExit&) {
      std::string err = ::testing::internal::GetCapturedStderr();
      size_t at = err.find("error ");
      return at == std::string::npos ? -1 : std::atoi(err.c_str() + at + 6);
    }
    ::testing::internal::GetCapturedStderr();
    return 0;
  }
  int frame() { return call(p, kFrameFli, {}); }
  std::vector<int> frames(int n) {
    std::vector<int> got;
    for (int i = 0; i < n; i++) got.push_back(frame());
    return got;
  }
  // Whether the background's top-left corner shows this frame.
  bool shows(const mkres::Graphic& g) {
    for (int y = 0; y < g.height; y++)
      if (std::memcmp(p.screen.background.data() + size_t(y) * p.screen.width, g.pixels.data() + size_t(y) * g.width,
                      g.width) != 0)
        return false;
    return true;
  }
};

// Frames of 9 x 5 with a moving square, the last ones changing little.
std::vector<mkres::Graphic> moving_frames(int n) {
  std::vector<mkres::Graphic> out;
  for (int i = 0; i < n; i++) {
    mkres::Graphic g = mkres::solid(9, 5, 3);
    for (int y = 1; y < 4; y++)
      for (int x = 0; x < 3; x++) g.pixels[y * 9 + (x + i) % 9] = static_cast<uint8_t>(10 + i);
    out.push_back(g);
  }
  return out;
}

TEST_F(FliPlayer, PlaysEveryFrameThenEnds) {
  EXPECT_EQ(frame(), 0);  // nothing open yet
  auto g = moving_frames(10);
  write("walk.fli", mkres::fli_animation(g, std::vector<mkres::Palette>(10, mkres::test_palette()), false));
  EXPECT_EQ(start_fli("walk.fli"), 0);
  for (int i = 0; i < 10; i++) {
    ASSERT_EQ(frame(), i + 1);
    EXPECT_TRUE(shows(g[i])) << "frame " << i + 1;
  }
  EXPECT_EQ(frames(3), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(shows(g[9]));
  // reset_fli starts it again from the first frame.
  EXPECT_EQ(call(p, kResetFli, {}), 0);
  EXPECT_EQ(frame(), 1);
  EXPECT_TRUE(shows(g[0]));
  EXPECT_EQ(call(p, kEndFli, {}), 0);
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(call(p, kEndFli, {}), 0);  // nothing open: nothing happens
  EXPECT_EQ(call(p, kResetFli, {}), 0);
  EXPECT_EQ(frame(), 0);
}

TEST_F(FliPlayer, PrefixChunkCountsAsAFrame) {
  auto g = moving_frames(3);
  std::vector<Bytes> chunks = {mkres::fli_frame_chunk({}, 0xF100)};
  for (auto& f : g) chunks.push_back(mkres::fli_frame_chunk({mkres::fli_subchunk(16, f.pixels)}));
  write("intro.flc", mkres::fli_file(0xAF12, 3, 9, 5, chunks));
  start_fli("intro.flc");
  p.screen.background.assign(p.screen.background.size(), 0);
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(p.screen.background[0], 0);  // the prefix decodes nothing
  EXPECT_EQ(frame(), 2);
  EXPECT_TRUE(shows(g[0]));
  EXPECT_EQ(frame(), 3);
  EXPECT_TRUE(shows(g[1]));
  EXPECT_EQ(frame(), 0);  // the third frame chunk is never shown
  EXPECT_TRUE(shows(g[1]));
}

TEST_F(FliPlayer, ColourPacketsChangeTheShownColoursOnly) {
  mkres::Palette pal{};
  pal[3 * 7] = 63;  // colour 7 red
  pal[3 * 9 + 2] = 40;
  std::memset(p.palette.rgb, 5, 768);
  std::memset(p.palette.dac, 5, 768);
  write("c.flc", mkres::fli_file(0xAF12, 1, 4, 4, {mkres::fli_frame_chunk({mkres::fli_subchunk(4, mkres::fli_colour_data(pal, true))})}));
  start_fli("c.flc");
  const int uploads = fake->palette_uploads;
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(0, std::memcmp(p.palette.dac, pal.data(), 768));
  EXPECT_EQ(fake->palette_uploads, uploads + 1);
  EXPECT_EQ(0, std::memcmp(fake->palette, pal.data(), 768));
  for (int i = 0; i < 768; i++) ASSERT_EQ(p.palette.rgb[i], 5);  // the program's palette stays
  EXPECT_TRUE(p.fli.palette_pending);
  dump_frame(p, p.screen.composition.data());
  EXPECT_FALSE(p.fli.palette_pending);
}

// A frame that covers the whole screen still reaches the working buffer
// through a partial restore.
TEST_F(FliPlayer, FullScreenFrameIsRestored) {
  mkres::Graphic g = mkres::solid(320, 200, 0);
  for (size_t i = 0; i < g.pixels.size(); i++) g.pixels[i] = static_cast<uint8_t>(i * 7 / 5);
  write("full.fli", mkres::fli_animation({g}, {mkres::test_palette()}, false));
  start_fli("full.fli");
  ASSERT_EQ(frame(), 1);
  ASSERT_TRUE(shows(g));
  restore(p.screen, p.screen.composition.data(), p.screen.background.data());
  EXPECT_EQ(0, std::memcmp(p.screen.composition.data(), g.pixels.data(), g.pixels.size()));
}

TEST_F(FliPlayer, Errors) {
  write("bad.fli", mkres::fli_file(0x1234, 1, 4, 4, {}));
  write("tiny.fli", Bytes{1, 2, 3});
  write("empty.fli", mkres::fli_file(0xAF11, 0, 4, 4, {}));
  EXPECT_EQ(start_error("missing.fli"), 147);
  EXPECT_EQ(start_error("bad.fli"), 130);
  EXPECT_EQ(start_error("tiny.fli"), 130);
  EXPECT_EQ(start_error("empty.fli"), 130);  // no frames: nothing to play
  // A header cut short after its magic is an animation without frames.
  write("cut.fli", Bytes{0, 0, 0, 0, 0x11, 0xAF, 3, 0});
  EXPECT_EQ(start_error("cut.fli"), 0);
  EXPECT_EQ(frames(2), (std::vector<int>{0, 0}));
  // Ignored, the result is 0 and nothing is open.
  p.errors.ignored[p.errors.ignored_count++] = 130;
  p.errors.ignored[p.errors.ignored_count++] = 147;
  EXPECT_EQ(start_fli("missing.fli"), 0);
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(start_fli("bad.fli"), 0);
  EXPECT_EQ(frame(), 0);
  EXPECT_FALSE(p.fli.file);
}

// Damaged files end playback early and never read or allocate beyond the
// file: a header claiming more frames than there are, a chunk of an unknown
// type, sizes below a chunk header or far beyond the file.
TEST_F(FliPlayer, DamagedFilesEndPlayback) {
  auto g = moving_frames(2);
  auto chunk = [&](int i) { return mkres::fli_frame_chunk({mkres::fli_subchunk(16, g[i].pixels)}); };
  Bytes unknown = chunk(1);
  unknown[4] = 0x34;
  Bytes small = chunk(1);
  small[0] = 8;
  Bytes huge = chunk(0);
  huge[0] = huge[1] = huge[2] = 0xFF;
  huge[3] = 0x7F;
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;
    std::vector<int> results;
  };
  const std::vector<Case> cases = {
      {"fewer chunks than frames", {chunk(0), chunk(1)}, {1, 2, 0, 0}},
      {"unknown chunk type", {chunk(0), unknown, chunk(1)}, {1, 0, 0}},
      {"chunk below its header", {chunk(0), small, chunk(1)}, {1, 0, 0}},
      {"chunk beyond the file", {huge, chunk(1)}, {1, 0, 0}},
      {"no chunks", {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("d.fli", mkres::fli_file(0xAF11, 9, 9, 5, c.chunks));
    start_fli("d.fli");
    std::vector<int> got = {frame()};
    if (got[0] == 1) {
      EXPECT_TRUE(shows(g[0]));
    }
    for (size_t i = 1; i < c.results.size(); i++) got.push_back(frame());
    EXPECT_EQ(got, c.results);
    EXPECT_LE(p.fli.buffer.size(), fs::file_size("d.fli") + 1);
  }
}

}  // namespace
}  // namespace ornqx
