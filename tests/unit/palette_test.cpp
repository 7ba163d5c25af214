// Fades frame by frame, colour edits, rotation, nearest colours, the
// translucency table and the font recolouring.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "input_fixture.h"

namespace ornqx {
namespace {

using testing::call;
using testing::FakePlatform;
using testing::make_player;

constexpr int kFade = 14, kFadeOn = 58, kFadeOff = 59, kRollPalette = 68, kSetColor = 78, kFindColor = 163;

// A palette whose every component differs: colour i = (i % 64, (i * 7) % 64, 63 - i % 64).
void ramp_palette(Player& p) {
  // The pattern repeats every 64 colours, so a test that has to tell colours apart must stay
  // within 64 neighbours, as the blocks of the roll test do.
  for (int i = 0; i < 256; i++) {
    p.palette.rgb[i * 3] = static_cast<uint8_t>(i % 64);
    p.palette.rgb[i * 3 + 1] = static_cast<uint8_t>((i * 7) % 64);
    p.palette.rgb[i * 3 + 2] = static_cast<uint8_t>(63 - i % 64);
  }
}

// A player with the ramp palette shown unfaded.
std::unique_ptr<Player> settled_player(FakePlatform** fake = nullptr) {
  auto p = make_player(fake);
  ramp_palette(*p);
  Palette& pal = p->palette;
  // Offsets are what a fade takes off each component: 64 is black, 0 unfaded and -64 white. With
  // target and current value equal, step_fade has nothing left to move.
  pal.fade_target_r = pal.fade_target_g = pal.fade_target_b = 0;
  pal.fade_now_r = pal.fade_now_g = pal.fade_now_b = 0;
  step_fade(*p);
  return p;
}

// The offset is subtracted and the result held to 0..63: 40 with offset 32 gives 8, and with
// offset -32 it gives 63 rather than 72.
int expected_component(int value, int offset) { return value < offset ? 0 : std::min(value - offset, 63); }

struct FadeCase {
  const char* name;
  int r, g, b, speed;
  int frames;            // palette steps until the fade settles
  int offset_r, offset_g, offset_b;  // offsets when settled
};

class FadeSteps : public ::testing::TestWithParam<FadeCase> {};

// The fading word is set as soon as the fade starts and stays 1 through the frame of the last
// step; one more frame clears it. fade_in_progress turns false a frame earlier, on the last step
// itself.
TEST_P(FadeSteps, ReachesItsTargetOneStepPerFrame) {
  const FadeCase& c = GetParam();
  auto p = settled_player();
  EXPECT_EQ(call(*p, kFade, {c.r, c.g, c.b, c.speed}), 0);
  EXPECT_EQ(p->vm.mem[global::fading], 1);
  for (int f = 1; f <= c.frames; f++) {
    palette_frame_step(*p);
    EXPECT_EQ(p->vm.mem[global::fading], 1) << "frame " << f;
    EXPECT_EQ(fade_in_progress(*p), f < c.frames) << "frame " << f;
  }
  palette_frame_step(*p);
  EXPECT_EQ(p->vm.mem[global::fading], 0);
  const int off[3] = {c.offset_r, c.offset_g, c.offset_b};
  for (int i = 0; i < 768; i++)
    ASSERT_EQ(p->palette.dac[i], expected_component(p->palette.rgb[i], off[i % 3])) << "byte " << i;
}

// Percentages are limited to 0..200 and become offsets as 64 - percent * 64 / 100 in whole
// numbers: 10 gives 64 - 6 = 58, and 500 gives -64. The frame count is the largest offset over the
// speed, rounded up, so 58 at speed 10 takes 6 frames with a last step of 8. A speed of -16 works
// like 16.
INSTANTIATE_TEST_SUITE_P(
    Fades, FadeSteps,
    ::testing::Values(FadeCase{"half_in_one_step", 50, 50, 50, 64, 1, 32, 32, 32},
                      FadeCase{"red_to_white", 200, 100, 100, 8, 8, -64, 0, 0},
                      FadeCase{"black_negative_speed", 0, 0, 0, -16, 4, 64, 64, 64},
                      FadeCase{"percent_clamped", 500, -20, 100, 0x10040, 1, -64, 64, 0},
                      FadeCase{"uneven_steps", 10, 100, 100, 10, 6, 58, 0, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PaletteFade, HalfwayBrighteningShowsOffsetComponents) {
  auto p = settled_player();
  call(*p, kFade, {200, 100, 100, 8});
  for (int f = 0; f < 4; f++) palette_frame_step(*p);
  EXPECT_EQ(p->palette.fade_now_r, -32);
  for (int c = 0; c < 256; c++) EXPECT_EQ(p->palette.dac[c * 3], std::min(p->palette.rgb[c * 3] + 32, 63));
}

TEST(PaletteFade, FadeOffAndOnTakeEightFramesEach) {
  FakePlatform* fake;
  auto p = settled_player(&fake);
  call(*p, kFadeOff, {});
  int frames = 0;
  while (p->vm.mem[global::fading] == 1 && frames < 100) {
    palette_frame_step(*p);
    frames++;
  }
  EXPECT_EQ(frames, 9);  // eight steps, then the frame that notices the end
  for (int i = 0; i < 768; i++) ASSERT_EQ(fake->palette[i], 0);
  call(*p, kFadeOn, {});
  for (int f = 0; f < 8; f++) palette_frame_step(*p);
  EXPECT_EQ(0, std::memcmp(fake->palette, p->palette.rgb, 768));
  // Already there: no fade starts.
  call(*p, kFadeOn, {});
  palette_frame_step(*p);
  EXPECT_EQ(p->vm.mem[global::fading], 0);
}

TEST(PaletteFade, StartUpFadesTheDefaultPaletteInFromBlack) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  init_palette(*p);
  // Adopting the palette took the first step out of black.
  EXPECT_EQ(p->palette.fade_now_r, 56);
  for (int i = 0; i < 768; i++) ASSERT_EQ(fake->palette[i], expected_component(system_dac[i], 56));
  EXPECT_EQ(0, std::memcmp(p->palette.rgb, system_dac, 768));
  // 56 levels remain at 8 a frame. rgb already holds the full palette, since a fade changes only
  // what is shown.
  for (int f = 0; f < 7; f++) palette_frame_step(*p);
  EXPECT_EQ(0, std::memcmp(fake->palette, system_dac, 768));
}

TEST(PaletteFade, ExitFadeEndsBlack) {
  FakePlatform* fake;
  auto p = settled_player(&fake);
  fake->palette_uploads = 0;
  fade_out_at_exit(*p);
  EXPECT_EQ(fake->palette_uploads, 16);  // 64 levels at speed 4
  for (int i = 0; i < 768; i++) ASSERT_EQ(fake->palette[i], 0);
}

TEST(PaletteFade, NoUploadWhileTheSplashShows) {
  FakePlatform* fake;
  auto p = settled_player(&fake);
  fake->palette_uploads = 0;
  // While splash_duration is not 0, set_dac sends nothing to the platform.
  p->timing.splash_duration = 5000;
  set_dac(*p);
  EXPECT_EQ(fake->palette_uploads, 0);
  p->timing.splash_duration = 0;
  set_dac(*p);
  EXPECT_EQ(fake->palette_uploads, 1);
}

struct SetColorCase {
  int32_t colour, r, g, b;
  int index, er, eg, eb;
};

TEST(PaletteEdit, SetColorFoldsItsArguments) {
  // Arguments lose their sign and then keep their low bits, 8 for the colour and 6 for a
  // component: 300 becomes 44, 70 becomes 6, and -5 becomes 5, where masking alone would give 59.
  // The low bits of INT_MIN are 0, and so is its result.
  const SetColorCase cases[] = {
      {300, 70, -5, 10, 44, 6, 5, 10},
      {-1, 63, 64, -64, 1, 63, 0, 0},
      {INT_MIN, INT_MIN, INT_MAX, 127, 0, 0, 63, 63},
  };
  for (const auto& c : cases) {
    auto p = settled_player();
    EXPECT_EQ(call(*p, kSetColor, {c.colour, c.r, c.g, c.b}), c.colour);
    const uint8_t* got = p->palette.rgb + c.index * 3;
    EXPECT_EQ(got[0], c.er) << c.colour;
    EXPECT_EQ(got[1], c.eg) << c.colour;
    EXPECT_EQ(got[2], c.eb) << c.colour;
    EXPECT_EQ(p->timing.palette_apply_frames, 1);
  }
}

TEST(PaletteEdit, AnEditIsShownOnceAtTheNextFrame) {
  FakePlatform* fake;
  auto p = settled_player(&fake);
  fake->palette_uploads = 0;
  call(*p, kSetColor, {7, 1, 2, 3});
  call(*p, kSetColor, {8, 1, 2, 3});
  // An edit only requests an upload for the next frame; a second edit before that frame does not
  // add to the request, so both go out together.
  EXPECT_EQ(p->timing.palette_apply_frames, 1);
  palette_frame_step(*p);
  EXPECT_EQ(fake->palette_uploads, 1);
  EXPECT_EQ(fake->palette[7 * 3 + 2], 3);
  EXPECT_EQ(p->vm.mem[global::fading], 0);
  palette_frame_step(*p);
  EXPECT_EQ(fake->palette_uploads, 1);
}

struct RollCase {
  int32_t first, count, step;
  std::vector<std::pair<int, int>> moves;  // colour a now holds what colour b held
  int untouched_below, untouched_from;     // colours outside [below, from) keep their values
};

TEST(PaletteEdit, RollPaletteRotatesOnlyItsBlock) {
  // A positive step moves colours up, and those pushed out at the top re-enter at the bottom. The
  // step is taken modulo the block, so 9 in a block of 8 acts as 1. A block of 20 at 250 is cut to
  // the 6 colours up to 255, and -16 and -8 count as 16 and 8.
  const RollCase cases[] = {
      {16, 8, 1, {{17, 16}, {18, 17}, {23, 22}, {16, 23}}, 16, 24},
      {16, 8, -1, {{16, 17}, {22, 23}, {23, 16}}, 16, 24},
      {16, 8, 9, {{17, 16}, {16, 23}}, 16, 24},
      {250, 20, 1, {{251, 250}, {255, 254}, {250, 255}}, 250, 256},
      {-16, -8, 2, {{18, 16}, {16, 22}, {17, 23}}, 16, 24},
  };
  for (const auto& c : cases) {
    auto p = settled_player();
    uint8_t before[768];
    std::memcpy(before, p->palette.rgb, 768);
    EXPECT_EQ(call(*p, kRollPalette, {c.first, c.count, c.step}), c.first);
    for (auto [to, from] : c.moves)
      EXPECT_EQ(0, std::memcmp(p->palette.rgb + to * 3, before + from * 3, 3))
          << c.first << "," << c.count << "," << c.step << ": colour " << to;
    for (int i = 0; i < 256; i++)
      if (i < c.untouched_below || i >= c.untouched_from) {
        ASSERT_EQ(0, std::memcmp(p->palette.rgb + i * 3, before + i * 3, 3)) << "colour " << i;
      }
  }
}

TEST(PaletteEdit, RollingNothingChangesNothing) {
  auto p = settled_player();
  uint8_t before[768];
  std::memcpy(before, p->palette.rgb, 768);
  call(*p, kRollPalette, {40, 0, 3});
  EXPECT_EQ(0, std::memcmp(before, p->palette.rgb, 768));
  // An empty block requests no upload either.
  EXPECT_EQ(p->timing.palette_apply_frames, 0);
}

TEST(PaletteSearch, FindColorSkipsColourZeroAndTheFontInk) {
  auto p = settled_player();
  // The remaining colours lie far off, at a squared distance of 2700 from (10, 10, 10), against 3
  // for colours 9 and 12. The lower number wins that tie.
  std::memset(p->palette.rgb, 40, 768);
  // Colour 0 and the ink (1) are exact matches, 9 and 12 tie behind them.
  for (int c : {0, 1}) std::memset(p->palette.rgb + c * 3, 10, 3);
  for (int c : {9, 12}) std::memset(p->palette.rgb + c * 3, 11, 3);
  p->palette.system_font_ink = 1;
  EXPECT_EQ(call(*p, kFindColor, {10, 10, 10}), 9);
  EXPECT_EQ(call(*p, kFindColor, {-10, 74, 10}), 9);  // folds to (10, 10, 10)
  p->palette.system_font_ink = 9;
  EXPECT_EQ(call(*p, kFindColor, {10, 10, 10}), 1);
  EXPECT_EQ(p->palette.find_col, 1);
}

// Each byte is added and the sum then doubled. A 1 in the last byte gives 2; a 1 in the byte
// before as well gives ((0 + 1) * 2 + 1) * 2 = 6.
TEST(PaletteSearch, ChecksumDoublesAsItGoes) {
  uint8_t pal[768] = {};
  EXPECT_EQ(palette_crc(pal), 0u);
  pal[767] = 1;
  EXPECT_EQ(palette_crc(pal), 2u);
  pal[766] = 1;
  EXPECT_EQ(palette_crc(pal), 6u);
  pal[0] = 200;  // shifted out of 32 bits long before the end
  EXPECT_EQ(palette_crc(pal), 6u);
}

// Distance from colour c to the average of colours i and j, as the table rounds it.
int distance_to_average(const uint8_t* pal, int i, int j, int c) {
  int d = 0;
  for (int k = 0; k < 3; k++) {
    int avg = (pal[i * 3 + k] + pal[j * 3 + k]) >> 1;
    d += (avg - pal[c * 3 + k]) * (avg - pal[c * 3 + k]);
  }
  return d;
}

void check_table_invariants(Player& p) {
  const uint8_t* ghost = ghost_table(p);
  const uint8_t* pal = p.palette.rgb;
  // Colour 0 is transparent when drawn, so row 0 of the table returns the colour below, and a
  // colour over itself stays as it is.
  for (int k = 0; k < 256; k++) {
    ASSERT_EQ(ghost[k], k) << "colour 0 drawn over " << k;
    ASSERT_EQ(ghost[k * 256 + k], k);
  }
  for (int i = 1; i < 256; i++) {
    // Column 0 holds the real blend with colour 0. Row 0 cannot, because it returns the colour
    // below, so the blend is also kept in ghost_storage.
    ASSERT_EQ(p.palette.ghost_storage[i], ghost[i * 256]) << "kept blend of 0 and " << i;
    for (int j = 1; j < i; j++) {
      ASSERT_EQ(ghost[i * 256 + j], ghost[j * 256 + i]);
      // The cube of the average is always searched, so nothing in it is nearer.
      int avg_cube = ((pal[i * 3] + pal[j * 3]) >> 4) * 64 + ((pal[i * 3 + 1] + pal[j * 3 + 1]) >> 4) * 8 +
                     ((pal[i * 3 + 2] + pal[j * 3 + 2]) >> 4);
      int got = distance_to_average(pal, i, j, ghost[i * 256 + j]);
      for (int c = 0; c < 256; c++) {
        // A cube is the top three bits of each 6-bit component, which gives 8 x 8 x 8 of them. The
        // average's cube shifts the sum by 4 instead, halving included.
        int cube = (pal[c * 3] >> 3) * 64 + (pal[c * 3 + 1] >> 3) * 8 + (pal[c * 3 + 2] >> 3);
        if (cube == avg_cube) {
          ASSERT_LE(got, distance_to_average(pal, i, j, c)) << i << "," << j;
        }
      }
    }
  }
}

TEST(PaletteGhost, TableInvariantsOnTheDefaultAndOnRandomPalettes) {
  auto p = make_player();
  std::memcpy(p->palette.rgb, system_dac, 768);
  adopt_new_palette(*p);
  check_table_invariants(*p);
  std::mt19937 rng(7);
  for (int round = 0; round < 3; round++) {
    for (auto& b : p->palette.rgb) b = static_cast<uint8_t>(rng() % 64);
    // Adopting has to follow each change of rgb, or the table would be checked against a palette
    // it was not built from.
    adopt_new_palette(*p);
    check_table_invariants(*p);
  }
}

TEST(PaletteGhost, MidGreyOfTheDefaultPaletteBlendsBlackAndWhite) {
  auto p = make_player();
  std::memcpy(p->palette.rgb, system_dac, 768);
  adopt_new_palette(*p);
  // Black (0) over white (15) shows a grey of the ramp at about 31.
  uint8_t c = ghost_table(*p)[15 * 256 + 0];
  EXPECT_NEAR(p->palette.rgb[c * 3], 31, 2);
  EXPECT_EQ(p->palette.rgb[c * 3], p->palette.rgb[c * 3 + 1]);
}

TEST(PaletteGhost, EmptyNeighbourhoodFallsBackToEveryOtherColour) {
  auto p = make_player();
  uint8_t* pal = p->palette.rgb;
  std::memset(pal, 0, 768);
  std::memset(pal + 1 * 3, 63, 3);   // white
  std::memset(pal + 2 * 3, 10, 3);   // dark grey, an even colour
  std::memset(pal + 3 * 3, 50, 3);   // light grey: nearer the average, but odd
  // The average 31 falls in cube 3 on each axis, while 0, 10, 50 and 63 fall in 0, 1, 6 and 7. The
  // fallback tries even colours only, so colour 2, at 3 * 21 * 21 = 1323, wins although colour 3
  // would be at 1083.
  adopt_new_palette(*p);
  // Black and white average to 31, whose cube and neighbours are empty.
  EXPECT_EQ(ghost_table(*p)[1 * 256 + 0], 2);
  EXPECT_EQ(p->palette.ghost_storage[1], 2);
}

TEST(PaletteGhost, TiesInsideACubeGoToTheHigherColour) {
  auto p = make_player();
  uint8_t* pal = p->palette.rgb;
  std::memset(pal, 0, 768);
  for (int c : {5, 6, 7}) std::memset(pal + c * 3, 20, 3);
  adopt_new_palette(*p);
  // All three are exact matches. A cube's list runs from the highest colour down and only a
  // smaller distance replaces the best, so 7 stays.
  EXPECT_EQ(ghost_table(*p)[6 * 256 + 5], 7);
}

TEST(PaletteFont, RecolouringInksAndShadowsTheRun) {
  uint8_t px[10] = {0, 1, 1, 0, 0, 0, 0, 1, 0, 1};
  // The arguments are the old ink, the shadow and the new ink. Index 3, after the run at 1 and 2,
  // gets the shadow 5; index 8 has ink on both sides and stays 0.
  recolour_font(px, 1, 5, 9);
  const uint8_t want[10] = {0, 9, 9, 5, 0, 0, 0, 9, 0, 9};
  EXPECT_EQ(0, std::memcmp(px, want, 10));
}

TEST(PaletteFont, NewPalettesMoveTheFontInkToTheBrightestColour) {
  auto p = make_player();
  std::vector<uint8_t> font(12288, 0);
  font[100] = 1;  // one ink pixel, with room for its shadow
  // The player works on this vector itself, not on a copy, which is why the results are read back
  // from font.
  p->palette.system_font_pixels = font;
  std::memcpy(p->palette.rgb, system_dac, 768);
  adopt_new_palette(*p);
  uint8_t white = p->palette.system_font_ink;
  EXPECT_EQ(font[100], white);
  EXPECT_EQ(0, std::memcmp(p->palette.rgb + white * 3, "\x3f\x3f\x3f", 3));
  uint8_t shadow = font[101];
  EXPECT_EQ(0, std::memcmp(p->palette.rgb + shadow * 3, "\0\0\0", 3));
  // The shadow must look black without being colour 0, which would be transparent.
  EXPECT_NE(shadow, 0);
  // A palette whose brightest colour sits elsewhere takes the ink along.
  std::memset(p->palette.rgb, 0, 768);
  std::memset(p->palette.rgb + 200 * 3, 63, 3);
  adopt_new_palette(*p);
  EXPECT_EQ(font[100], 200);
  EXPECT_EQ(p->palette.system_font_ink, 200);
}

TEST(PaletteFont, LoaderAskingForAFadeGetsOne) {
  auto p = settled_player();
  p->palette.fade_in_wanted = true;
  p->palette.fade_target_r = p->palette.fade_target_g = p->palette.fade_target_b = 64;
  p->palette.fade_now_r = p->palette.fade_now_g = p->palette.fade_now_b = 64;
  // The request is used up here: the flag is cleared, the target moves from black to unfaded and
  // the fade begins.
  adopt_new_palette(*p);
  EXPECT_FALSE(p->palette.fade_in_wanted);
  EXPECT_EQ(p->palette.fade_target_r, 0);
  EXPECT_EQ(p->vm.mem[global::fading], 1);
}

}  // namespace
}  // namespace ornqx

namespace ornqx {
namespace {

// The search exactly as the table is defined: cube lists walked in order
// with one shared best distance, face neighbours when the average's cube
// held at most one colour, three diagonals when at most two were seen, and
// every second colour when none was.
void reference_table(const uint8_t* pal, uint8_t* out) {
  int head[512], next[256];
  for (int& h : head) h = -1;
  for (int i = 0; i < 256; i++) {
    int cube = (pal[i * 3] >> 3) * 64 + (pal[i * 3 + 1] >> 3) * 8 + (pal[i * 3 + 2] >> 3);
    // Each colour goes to the front of its cube's list, so lists run from high to low numbers, and
    // the strict comparison in search gives ties within a cube to the higher colour.
    next[i] = head[cube];
    head[cube] = i;
  }
  for (int i = 255; i >= 1; i--)
    for (int j = 0; j < i; j++) {
      int sr = pal[i * 3] + pal[j * 3], sg = pal[i * 3 + 1] + pal[j * 3 + 1], sb = pal[i * 3 + 2] + pal[j * 3 + 2];
      int cr = sr >> 4, cg = sg >> 4, cb = sb >> 4;
      // 65536 is above the largest possible distance, 3 * 63 * 63 = 11907, so finding it unchanged
      // later means that no colour was seen. The count in seen runs on over all the searches of
      // one pair.
      int best = 65536, found = 0, seen = 0;
      auto dist = [&](int c) {
        int dr = (sr >> 1) - pal[c * 3], dg = (sg >> 1) - pal[c * 3 + 1], db = (sb >> 1) - pal[c * 3 + 2];
        return dr * dr + dg * dg + db * db;
      };
      auto search = [&](int r, int g, int b) {
        for (int c = head[r * 64 + g * 8 + b]; c >= 0; c = next[c]) {
          seen++;
          if (dist(c) < best) best = dist(c), found = c;
        }
      };
      search(cr, cg, cb);
      // The neighbours raise seen too, so the diagonal step below depends on the total of both. A
      // neighbour outside 0..7 is left out.
      if (seen <= 1) {
        if (cr > 0) search(cr - 1, cg, cb);
        if (cr < 7) search(cr + 1, cg, cb);
        if (cg > 0) search(cr, cg - 1, cb);
        if (cg < 7) search(cr, cg + 1, cb);
        if (cb > 0) search(cr, cg, cb - 1);
        if (cb < 7) search(cr, cg, cb + 1);
      }
      if (seen <= 2) {
        // A diagonal steps toward 0 on each axis, or to 1 when already at 0, and each search
        // changes two axes at a time.
        int dr = cr > 0 ? cr - 1 : cr + 1, dg = cg > 0 ? cg - 1 : cg + 1, db = cb > 0 ? cb - 1 : cb + 1;
        search(dr, dg, cb);
        search(dr, cg, db);
        search(cr, dg, db);
        if (best == 65536)
          for (int c = 0; c < 256; c += 2)
            if (dist(c) < best) best = dist(c), found = c;
      }
      // Row 0 here holds the true blends with colour 0. The diagonal is not written, as j stays
      // below i.
      out[i * 256 + j] = out[j * 256 + i] = static_cast<uint8_t>(found);
    }
}

TEST(PaletteGhost, MatchesTheDefinitionOnVariedPalettes) {
  auto p = make_player();
  std::mt19937 rng(11);
  std::vector<uint8_t> want(65536);
  for (int round = 0; round < 6; round++) {
    uint8_t* pal = p->palette.rgb;
    // The rounds reach different branches: components below 12 crowd all colours into 8 cubes,
    // components of only 0 or 63 leave the cubes around an average of 31 empty and force the
    // fallback, and the all-black palette is one long tie.
    switch (round) {
      case 0: std::memcpy(pal, system_dac, 768); break;
      case 1: for (int i = 0; i < 768; i++) pal[i] = static_cast<uint8_t>(rng() % 64); break;
      case 2: for (int i = 0; i < 768; i++) pal[i] = static_cast<uint8_t>(rng() % 12); break;  // crowded
      case 3: for (int i = 0; i < 768; i++) pal[i] = static_cast<uint8_t>(rng() % 2 ? 63 : 0); break;
      case 4: std::memset(pal, 0, 768); break;
      default: for (int i = 0; i < 768; i++) pal[i] = static_cast<uint8_t>(i / 3 % 64); break;  // greys
    }
    adopt_new_palette(*p);
    reference_table(pal, want.data());
    const uint8_t* ghost = ghost_table(*p);  // built anew for each palette
    for (int i = 1; i < 256; i++)
      for (int j = 1; j < i; j++) ASSERT_EQ(ghost[i * 256 + j], want[i * 256 + j]) << round << ": " << i << "," << j;
    // Pairs with colour 0 are compared through ghost_storage, since row 0 of the finished table
    // returns the colour below.
    for (int d = 1; d < 256; d++) ASSERT_EQ(p->palette.ghost_storage[d], want[d]) << round << ": 0," << d;
  }
}

}  // namespace
}  // namespace ornqx
