// The screen inside a player: regions, mode changes, the restore and dump
// steps of the frame, captures and snapshots.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/pcx_writer.h"
#include "runtime/builtin.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "temp_folder_fixture.h"

namespace ornqx {
namespace {

class ScreenPlayer : public ::testing::Test {
 protected:
  Player p;
  void SetUp() override {
    ASSERT_TRUE(p.vm.allocate(0x80000));
    // The settings must be in place before make_headless_platform, which is given them. The
    // buffers, regions and mode list are set up before the mode is opened, and the dirty spans are
    // cleared last so that each test starts with nothing marked.
    p.settings.headless = true;
    p.settings.virtual_clock = true;
    p.settings.splash = false;
    p.platform = make_headless_platform(p.settings);
    alloc_screen_buffers(p);
    init_regions(p);
    list_video_modes(p);
    open_video_mode(p);
    clear_dirty_spans(p.screen);
  }
  // Adds an error number to those the player ignores. Setting ignored_count to 0 empties the list
  // again.
  void ignore_error(int n) { p.errors.ignored[p.errors.ignored_count++] = n; }
  void fill_background() {
    // The values run from 1 to 251 and so are never 0, which lets a copied pixel be told from a
    // cleared one. As 251 does not divide the row width, neighbouring rows differ too.
    for (size_t i = 0; i < p.screen.composition.size(); i++) p.screen.background[i] = static_cast<uint8_t>(1 + i % 251);
  }
};

using ornqx_test::TempFolder;

TEST_F(ScreenPlayer, VideoModeList) {
  // Each entry is width, height and code, where the code is width * 1000 + height: 376 x 282 is
  // 376282.
  const int32_t want[6][3] = {{320, 200, 320200}, {320, 240, 320240}, {320, 400, 320400},
                              {360, 240, 360240}, {360, 360, 360360}, {376, 282, 376282}};
  EXPECT_EQ(word(p, global::video_mode_count), 6);
  for (int i = 0; i < 6; i++)
    for (int k = 0; k < 3; k++) EXPECT_EQ(word(p, global::video_modes + i * 3 + k), want[i][k]);
  // The word after the sixth entry, at 6 * 3 = 18, is 0.
  EXPECT_EQ(word(p, global::video_modes + 18), 0);
}

TEST_F(ScreenPlayer, DefineRegion) {
  struct Case {
    const char* what;
    int32_t n, x, y, w, h;
    int error;      // 0 = none
    Region region;  // region n afterwards (when n is 0..31 and no error)
  };
  // The far edges are exclusive and cut to the 320 x 200 screen. From x -10 with width 50 the
  // region covers 0 to 40; from x 300 it would reach 350 and stops at 320. The last case has both
  // a bad number and a bad position, and fixes which error is reported.
  const Case cases[] = {
      {"clipped at the top left", 3, -10, -10, 50, 50, 0, {0, 40, 0, 40}},
      {"clipped at the bottom right", 5, 300, 190, 50, 50, 0, {300, 320, 190, 200}},
      {"zero size is an empty region", 6, 10, 10, 0, 0, 0, {10, 10, 10, 10}},
      {"number above 31", 40, 0, 0, 10, 10, 108, {}},
      {"negative number taken unsigned", -1, 0, 0, 10, 10, 108, {}},
      {"starting right of the screen", 1, 400, 0, 10, 10, 120, {}},
      {"wholly left of the screen", 2, -100, 0, 50, 10, 120, {}},
      {"size error comes before the number error", 77, 400, 0, 10, 10, 120, {}},
  };
  for (const Case& c : cases) {
    // Not ignored: the error ends the run, naming its number.
    if (c.error) {
      testing::internal::CaptureStderr();
      EXPECT_THROW(define_region(p, c.n, c.x, c.y, c.w, c.h), PlayerExit) << c.what;
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("error " + std::to_string(c.error) + ":"), std::string::npos) << c.what << ": " << err;
    }
    // Ignored: result 0 and nothing changes.
    ignore_error(108);
    // Both numbers are ignored for every case, so the call returns and its result can be checked.
    ignore_error(120);
    Region before[kRegions];
    std::copy(std::begin(p.screen.region), std::end(p.screen.region), before);
    const int32_t r = define_region(p, c.n, c.x, c.y, c.w, c.h);
    // Emptied again, or the next case's error would be ignored and its PlayerExit would not come.
    p.errors.ignored_count = 0;
    if (c.error) {
      EXPECT_EQ(r, 0) << c.what;
      for (int i = 0; i < kRegions; i++) EXPECT_EQ(p.screen.region[i].x1, before[i].x1) << c.what;
      // Must skip the checks below: for a refused number such as 40 or -1, c.n is no valid index
      // into the regions.
      continue;
    }
    EXPECT_EQ(r, 1) << c.what;
    const Region& g = p.screen.region[c.n];
    EXPECT_EQ(g.x0, c.region.x0) << c.what;
    EXPECT_EQ(g.x1, c.region.x1) << c.what;
    EXPECT_EQ(g.y0, c.region.y0) << c.what;
    EXPECT_EQ(g.y1, c.region.y1) << c.what;
  }
}

TEST_F(ScreenPlayer, DefineRegionBuiltinLeavesItsResultOnTheStack) {
  int32_t* s = p.vm.stack;
  // sp is the index of the top value, so the five arguments lie in cells 6 to 10, the region
  // number deepest.
  p.vm.sp = 10;
  const int32_t args[5] = {4, 1, 2, 30, 40};
  for (int i = 0; i < 5; i++) s[6 + i] = args[i];
  builtin::define_region(p);
  // The five arguments are replaced by one result in the cell of the first, so sp drops from 10 to
  // 6.
  EXPECT_EQ(p.vm.sp, 6);
  EXPECT_EQ(s[6], 1);
  // Edges are position plus size: 1 + 30 = 31 and 2 + 40 = 42.
  EXPECT_EQ(p.screen.region[4].x1, 31);
  EXPECT_EQ(p.screen.region[4].y1, 42);
}

TEST_F(ScreenPlayer, SetModeSizes) {
  struct Case {
    int32_t code;
    int w, h;
  };
  // 640 x 480 is not in the list; 7 is a list entry added by the program.
  word(p, global::video_modes + 18) = 100;
  // Words 18 to 20 make up a seventh entry of width, height and code, and the count must be raised
  // to 7 to go with it.
  word(p, global::video_modes + 19) = 50;
  word(p, global::video_modes + 20) = 7;
  word(p, global::video_mode_count) = 7;
  // Code 7 can get its 100 x 50 from the list alone, as the digits would give a width of 0. 640480
  // and 640600 are not listed, so their sizes come from the code: 640480 / 1000 is 640, with 480
  // left over.
  const Case cases[] = {{320240, 320, 240}, {640480, 640, 480}, {7, 100, 50}, {640600, 640, 600}, {320200, 320, 200}};
  p.screen.region[9] = Region{1, 2, 3, 4};
  for (const Case& c : cases) {
    // Filled with 9 so that the count of zeros below proves the buffer was cleared by the mode
    // change.
    p.screen.composition.assign(p.screen.composition.size(), 9);
    set_mode(p, c.code);
    const Screen& s = p.screen;
    EXPECT_EQ(s.width, c.w) << c.code;
    EXPECT_EQ(s.height, c.h) << c.code;
    EXPECT_EQ(s.mode_width, c.w) << c.code;
    EXPECT_EQ(s.composition.size(), static_cast<size_t>(c.w) * c.h) << c.code;
    // The background and the scan table may be larger than the mode needs, but the composition
    // buffer must have exactly its size.
    EXPECT_GE(s.background.size(), static_cast<size_t>(c.w) * c.h) << c.code;
    EXPECT_EQ(std::count(s.composition.begin(), s.composition.end(), 0), static_cast<long>(s.composition.size())) << "cleared";
    EXPECT_GE(s.scan.size(), static_cast<size_t>(c.h)) << c.code;
    // Region 0 follows the size of the screen, while region 9, set before the loop, must survive
    // each change.
    EXPECT_EQ(s.region[0].x1, c.w);
    EXPECT_EQ(s.region[0].y1, c.h);
    EXPECT_EQ(s.region[9].x1, 2) << "other regions are kept";
    EXPECT_EQ(p.platform->last_picture().w, c.w);
    EXPECT_EQ(p.platform->last_picture().h, c.h);
    EXPECT_EQ(p.palette.fade_target_r, 0) << "fades back in";
  }
}

TEST_F(ScreenPlayer, SetModeWithoutAUsableSizeKeepsTheModeAndSaysSo) {
  set_mode(p, 320240);
  fill_background();
  const std::vector<uint8_t> bg = p.screen.background;
  // Split into width and height, 0 and 5 have no width, 5000000 and 320000 have no height, 4097100
  // gives 4097 x 100 and the last gives 2147483 x 647. The negative code is refused as well.
  for (int32_t code : {0, 5, -320200, 5000000, 4097100, 320000, 2147483647}) {
    testing::internal::CaptureStderr();
    set_mode(p, code);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.screen.width, 320) << code;
    EXPECT_EQ(p.screen.height, 240) << code;
    // Comparing the contents as well as the size shows that a refused mode neither cleared nor
    // reallocated the background.
    EXPECT_EQ(p.screen.background, bg) << "buffers kept for " << code;
    EXPECT_NE(err.find("set_mode(" + std::to_string(code) + ")"), std::string::npos) << err;
  }
}

TEST_F(ScreenPlayer, RestoreStepFollowsTheRestoreType) {
  struct Case {
    const char* what;
    int32_t restore_type, old_restore_type;
    enum { marked_only, whole, nothing } expect;
  };
  // The third case has type 0 now and 1 before, and the whole screen is copied, so the old type
  // picks the way. The last two have an old type of 0 and still copy nothing, because the current
  // type is neither 0 nor 1.
  const Case cases[] = {
      {"partial", 0, 0, Case::marked_only},
      {"whole", 1, 1, Case::whole},
      {"changed this frame: the old type chooses", 0, 1, Case::whole},
      {"none", 2, 0, Case::nothing},
      {"negative is none", -1, 0, Case::nothing},
  };
  fill_background();
  for (const Case& c : cases) {
    Screen& s = p.screen;
    // The background holds no zeros, so after this fill a pixel that is not 0 was copied by the
    // step.
    std::fill(s.composition.begin(), s.composition.end(), 0);
    clear_dirty_spans(s);
    mark_dirty(s, 10, 20, 30, 5);
    word(p, global::restore_type) = c.restore_type;
    p.timing.old_restore_type = c.old_restore_type;
    restore_step(p);
    for (int y = 0; y < s.height; y++)
      for (int x = 0; x < s.width; x++) {
        const size_t i = static_cast<size_t>(y) * s.width + x;
        // The marked rectangle starts at 10, 20 and is 30 x 5, so it covers columns 10 to 39 and
        // rows 20 to 24.
        const bool in = x >= 10 && x < 40 && y >= 20 && y < 25;
        const bool copied = c.expect == Case::whole || (c.expect == Case::marked_only && in);
        ASSERT_EQ(s.composition[i], copied ? s.background[i] : 0) << c.what << " at " << x << "," << y;
      }
  }
}

TEST_F(ScreenPlayer, DumpPresentsTheWorkingBufferWithTheFadedPaletteAndClearsTheTable) {
  for (int i = 0; i < 768; i++) p.palette.dac[i] = static_cast<uint8_t>(i % 64);
  for (size_t i = 0; i < p.screen.composition.size(); i++) p.screen.composition[i] = static_cast<uint8_t>(i * 7);
  // Only a corner is marked, yet the picture checked below must equal the whole composition
  // buffer.
  mark_dirty(p.screen, 0, 0, 10, 10);
  p.timing.old_dump_type = 0;
  dump_step(p);
  const Picture& pic = p.platform->last_picture();
  EXPECT_EQ(pic.pixels, p.screen.composition);
  // The picture must carry the values of palette.dac unchanged, still in the 6-bit range.
  EXPECT_EQ(std::vector<uint8_t>(pic.palette6, pic.palette6 + 768), std::vector<uint8_t>(p.palette.dac, p.palette.dac + 768));
  // Each row has two span lengths, and both must be back at 0 so that the next frame starts with
  // nothing marked.
  for (const ScanRow& r : p.screen.scan) ASSERT_EQ(r.f_len + r.s_len, 0);
}

TEST_F(ScreenPlayer, FullScreenToggleAndReturnToAWindow) {
  EXPECT_FALSE(is_full_screen(p));
  EXPECT_EQ(toggle_full_screen(p), 1);
  EXPECT_TRUE(is_full_screen(p));
  EXPECT_EQ(p.screen.full_screen_wanted, 1);
  // Leaving full screen this way must also clear the wanted flag that the toggle set.
  restore_desktop_mode(p);
  EXPECT_FALSE(is_full_screen(p));
  EXPECT_EQ(p.screen.full_screen_wanted, 0);
}

// Reads an 8-bit palette PNG without transformations: indices and palette.
bool read_indexed_png(const std::string& path, int& w, int& h, std::vector<uint8_t>& pixels,
                      std::vector<uint8_t>& rgb) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a broken file frees the reader,
  // closes the file and returns false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  w = static_cast<int>(png_get_image_width(png, info));
  h = static_cast<int>(png_get_image_height(png, info));
  // Kept for the return value: the caller learns whether the file really held 8-bit palette
  // indices.
  const bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  png_colorp colours;
  int n = 0;
  png_get_PLTE(png, info, &colours, &n);
  rgb.clear();
  for (int i = 0; i < n; i++) rgb.insert(rgb.end(), {colours[i].red, colours[i].green, colours[i].blue});
  pixels.assign(static_cast<size_t>(w) * h, 0);
  std::vector<png_bytep> rows(h);
  // libpng fills the rows through these pointers, which lead into `pixels`, so the image ends up
  // in one block without a further copy.
  for (int y = 0; y < h; y++) rows[y] = pixels.data() + static_cast<size_t>(y) * w;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

TEST_F(ScreenPlayer, CapturesTheChosenFramesAsIndexedPng) {
  // The folder must outlive the test body, as the capture path below is relative to it.
  TempFolder tmp;
  p.settings.capture_dir = "shots";
  // Frames are numbered from 1 here.
  p.settings.capture_frames = {2};
  set_mode(p, 320240);
  for (int i = 0; i < 768; i++) p.palette.dac[i] = static_cast<uint8_t>((i * 5) % 64);
  for (uint64_t frame = 0; frame < 3; frame++) {
    for (size_t i = 0; i < p.screen.composition.size(); i++) p.screen.composition[i] = static_cast<uint8_t>(i + frame);
    // A count of 1 completed frame means that frame 2 is being dumped. The loop dumps frames 1, 2
    // and 3, and just the middle one may leave a file.
    p.timing.frames = frame;  // frames completed before this one
    dump_step(p);
  }
  EXPECT_FALSE(std::filesystem::exists("shots/frame00001.png"));
  EXPECT_FALSE(std::filesystem::exists("shots/frame00003.png"));
  int w = 0, h = 0;
  std::vector<uint8_t> pixels, rgb;
  ASSERT_TRUE(read_indexed_png("shots/frame00002.png", w, h, pixels, rgb));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  std::vector<uint8_t> want(320 * 240);
  // Frame 2 was filled with frame = 1, so its pixels are i + 1. Any other offset would mean a
  // neighbouring frame was captured.
  for (size_t i = 0; i < want.size(); i++) want[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(pixels, want);
  ASSERT_EQ(rgb.size(), 768u);
  // The PNG holds 8-bit components: each 6-bit value times 4.
  for (int i = 0; i < 768; i++) ASSERT_EQ(rgb[i], p.palette.dac[i] * 4) << i;
}

TEST_F(ScreenPlayer, SnapshotTakesTheFirstFreeNameAndWritesThePcx) {
  TempFolder tmp;
  // Names 0000 and 0001 are taken, so the snapshot must go to 0002.
  std::ofstream("SNAP0000.PCX") << "x";
  std::ofstream("SNAP0001.PCX") << "x";
  // The snapshot takes its colours from palette.rgb, whereas the frame capture above is checked
  // against palette.dac.
  for (int i = 0; i < 768; i++) p.palette.rgb[i] = static_cast<uint8_t>(i % 64);
  for (size_t i = 0; i < p.screen.composition.size(); i++) p.screen.composition[i] = static_cast<uint8_t>(i / 320);
  ASSERT_TRUE(snapshot(p, p.screen.composition.data()));
  std::ifstream in("SNAP0002.PCX", std::ios::binary);
  const std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> want;
  // The file must match the encoder's output byte for byte, at the 320 x 200 size the fixture
  // opened.
  ASSERT_EQ(encode_pcx(p.screen.composition.data(), 320, 200, p.palette.rgb, want), kPcxOk);
  EXPECT_EQ(got, want);
  // One call writes one file and does not go on to the next free number.
  EXPECT_FALSE(std::filesystem::exists("SNAP0003.PCX"));
}

TEST_F(ScreenPlayer, FailedSnapshotIsReportedAndTheGameGoesOn) {
  TempFolder tmp;
  // A working directory that no longer exists: nothing can be created in it.
  std::filesystem::create_directory("gone");
  std::filesystem::current_path("gone");
  // The process is still inside the folder when it is removed. This relies on the system allowing
  // that, as Linux does; creating a file there then fails.
  std::filesystem::remove(tmp.path() / "gone");
  testing::internal::CaptureStderr();
  // The failure must come back as false with a message, not as a PlayerExit that would end the
  // game.
  EXPECT_FALSE(snapshot(p, p.screen.composition.data()));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write the snapshot SNAP0000.PCX"), std::string::npos) << err;
  // Returns to a folder that exists before the TempFolder goes away and before later tests run.
  std::filesystem::current_path(tmp.path());
}

}  // namespace
}  // namespace ornqx
