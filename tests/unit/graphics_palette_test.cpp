// Palettes of loaded files: adoption of the first palette-bearing file,
// load_pal from every kind of file, force_pal remapping; MAP loading.
#include <cstring>

#include "graphics_fixture.h"

namespace ornqx::test {
namespace {

// Every colour distinct; 255 is the brightest (the font ink after adoption).
mkres::Palette distinct_palette() {
  // The three components are the digits of k in base 8, 8 and 4, scaled to 0..63, which is why no
  // two colours agree. For k = 100 the digits are 4, 4 and 1, giving (36, 36, 21). Remapping tests
  // need this: with a repeated colour the expected index would be ambiguous.
  mkres::Palette pal{};
  for (int k = 0; k < 256; k++) {
    pal[3 * k] = static_cast<uint8_t>(k % 8 * 9);
    pal[3 * k + 1] = static_cast<uint8_t>(k / 8 % 8 * 9);
    pal[3 * k + 2] = static_cast<uint8_t>(k / 64 * 21);
  }
  return pal;
}

bool screen_palette_is(const Player& p, const mkres::Palette& pal) {
  return std::memcmp(p.palette.rgb, pal.data(), 768) == 0;
}

TEST(GraphicsPalette, OnlyTheFirstPaletteBearingFileSetsTheScreenPalette) {
  GraphicsPlayer t;
  Player& p = t.p;
  mkres::Palette a = mkres::test_palette(), b = other_palette();
  // A run-time graphic goes in before any file, to show that it neither adopts a palette nor uses
  // up file slot 0, which the next load still gets.
  ASSERT_EQ(new_map(p, 2, 2, 0, 0, 3), 1000) << "new_map carries no palette";
  EXPECT_FALSE(p.palette.adopted_from_file);
  ASSERT_EQ(load_fpg_image(p, mkres::fpg_bytes({graphic(1, 2, 2, 40)}, a)), 0);
  EXPECT_TRUE(screen_palette_is(p, a));
  EXPECT_TRUE(p.palette.adopted_from_file);
  // From here on the files carry palette b. They load normally, but the screen keeps a and their
  // pixel indices stay as written.
  ASSERT_EQ(load_fpg_image(p, mkres::fpg_bytes({graphic(1, 2, 2, 40)}, b)), 1);
  int32_t code = load_map_image(p, mkres::map_bytes(graphic(1, 2, 2, 41), b));
  ASSERT_NE(code, 0);
  EXPECT_TRUE(screen_palette_is(p, a));
  EXPECT_EQ(grec::pixels(graphic_lookup(p, 1, 1))[0], 40) << "no forced palette: pixels unchanged";
  EXPECT_EQ(grec::pixels(graphic_lookup(p, 0, code))[3], 41);
}

TEST(GraphicsPalette, ComponentsAboveSixtyThreeAreLimited) {
  GraphicsPlayer t;
  mkres::Palette loud;
  // The FPG holds no graphics at all; its palette is adopted all the same, with each 200 cut to
  // 63.
  loud.fill(200);
  ASSERT_EQ(load_fpg_image(t.p, mkres::fpg_bytes({}, loud)), 0);
  for (int i = 0; i < 768; i++) ASSERT_EQ(t.p.palette.rgb[i], 63);
}

TEST(GraphicsPalette, LoadPalReadsEveryPaletteBearingKindOfFile) {
  mkres::Palette pal = other_palette();
  // The smallest PCX that serves as a palette source: a 128-byte header saying run-length coded, 8
  // bits and one plane, no picture data, then the 0x0C marker and 768 colour bytes. Components are
  // 8-bit, so 63 is written as 63 * 4 + 3 = 255 and must come back as 63 once the low two bits are
  // dropped.
  std::vector<uint8_t> pcx(128, 0);
  pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
  pcx.push_back(0x0C);
  for (uint8_t c : pal) pcx.push_back(static_cast<uint8_t>(c * 4 + 3));  // 8-bit components
  // An FNT is imitated by a PAL image with its first three letters replaced, so the palette stays
  // at the same offset.
  std::vector<uint8_t> fnt = mkres::pal_bytes(pal);
  std::memcpy(fnt.data(), "fnt", 3);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"PAL", mkres::pal_bytes(pal)},
      {"FPG", mkres::fpg_bytes({graphic(1, 1, 1, 1)}, pal)},
      {"MAP", mkres::map_bytes(graphic(1, 1, 1, 1), pal)},
      {"FNT", fnt},
      {"PCX", pcx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsPlayer t;
    // Another palette is adopted first, so that a load_pal which behaved like an ordinary load,
    // keeping the first palette, would fail the check below.
    ASSERT_EQ(load_fpg_image(t.p, mkres::fpg_bytes({}, mkres::test_palette())), 0);
    std::vector<uint8_t> bytes = c.bytes;
    EXPECT_EQ(load_pal_image(t.p, bytes), 1);
    EXPECT_TRUE(screen_palette_is(t.p, pal)) << "adopted even after another palette";
  }
}

TEST(GraphicsPalette, LoadPalErrors) {
  GraphicsPlayer t;
  TempDir dir;
  std::vector<uint8_t> short_pal = mkres::pal_bytes(other_palette());
  // 700 bytes are fewer than the 768 the colours alone take, though the signature is still intact.
  short_pal.resize(700);
  std::vector<uint8_t> picture(2000, 0);
  struct Case {
    const char* what;
    std::string name;
    int error;
  } cases[] = {
      {"missing", (dir.path / "none.pal").string(), 102},
      {"not a palette", dir.write("x.bin", picture), 103},
      {"too short for its palette", dir.write("short.pal", short_pal), 103},
      {"empty", dir.write("empty.pal", {}), 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A file that can't be opened gives 102, one with unusable contents 103. The cases share one
    // player, so the check after the loop covers them all.
    EXPECT_EQ(raised_error([&] { load_pal(t.p, c.name); }), c.error);
  }
  EXPECT_FALSE(t.p.palette.adopted_from_file);
}

TEST(GraphicsPalette, ForcedPaletteRemapsLaterGraphicsAndRefusesLoadPal) {
  GraphicsPlayer t;
  Player& p = t.p;
  TempDir dir;
  mkres::Palette forced = distinct_palette();
  // The FPG's colour k is the forced palette's colour perm(k): after
  // remapping, index k must have become perm(k).
  auto perm = [](int k) { return 1 + (k * 37) % 254; };
  // 37 and 254 have no common factor, so perm maps 1..254 onto itself without repeats: perm(1) is
  // 38 and perm(7) is 1 + 259 % 254 = 6. Entries 0 and 255 stay black and no pixel uses 255.
  mkres::Palette shuffled{};
  for (int k = 1; k < 255; k++)
    std::memcpy(&shuffled[3 * k], &forced[3 * perm(k)], 3);
  mkres::Graphic g = mkres::solid(254, 1, 0);
  for (int k = 1; k < 255; k++) g.pixels[static_cast<size_t>(k - 1)] = static_cast<uint8_t>(k);
  // The last pixel held 254 and becomes 0 to test transparency, which is why the comparison below
  // stops at k = 253.
  g.pixels[253] = 0;
  std::string pal_file = dir.write("forced.pal", mkres::pal_bytes(forced));
  std::string fpg_file = dir.write("shuffled.fpg", mkres::fpg_bytes({g}, shuffled));
  std::string map_file = dir.write("shuffled.map", mkres::map_bytes(g, shuffled));

  // The palette has to be forced before the loads, as remapping happens while a file is loaded.
  EXPECT_EQ(force_pal(p, false, pal_file), 1);
  EXPECT_TRUE(screen_palette_is(p, forced));
  ASSERT_EQ(load_fpg(p, fpg_file), 0);
  int32_t code = load_map(p, map_file);
  ASSERT_NE(code, 0);
  // These pointers go straight to the stored pixels and are read again after the force is lifted,
  // to show that load_pal leaves them alone.
  const uint8_t* fpg_px = grec::pixels(graphic_lookup(p, 0, 1));
  const uint8_t* map_px = grec::pixels(graphic_lookup(p, 0, code));
  int wrong = 0;
  // Pixel k - 1 was written as k. Mismatches are counted, so a broken remap gives one failure and
  // not hundreds.
  for (int k = 1; k < 254; k++) wrong += (fpg_px[k - 1] != perm(k)) + (map_px[k - 1] != perm(k));
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(fpg_px[253], 0) << "0 stays transparent";
  EXPECT_TRUE(screen_palette_is(p, forced)) << "a forced palette is not replaced by loads";

  EXPECT_EQ(raised_error([&] { load_pal(p, pal_file); }), 183);
  // Passing true lifts the force and returns 0; after that load_pal works again, here taking its
  // palette from an FPG.
  EXPECT_EQ(force_pal(p, true, ""), 0);
  EXPECT_EQ(load_pal(p, fpg_file), 1);
  EXPECT_TRUE(screen_palette_is(p, shuffled));
  EXPECT_EQ(fpg_px[0], perm(1)) << "graphics remapped earlier stay remapped";
  // The same file lands in slot 1, and its first pixel keeps the raw index 1, where the copy in
  // slot 0 has 38.
  ASSERT_EQ(load_fpg(p, fpg_file), 1);
  EXPECT_EQ(grec::pixels(graphic_lookup(p, 1, 1))[0], 1) << "no longer remapped";
}

TEST(GraphicsPalette, ForcePalOfAMissingFileForcesNothing) {
  GraphicsPlayer t;
  // With ignore_errors set, the failure comes back as a return value instead of ending the player,
  // so the state it leaves can be examined.
  t.p.errors.ignore_errors = true;
  EXPECT_EQ(force_pal(t.p, false, "/nonexistent/x.pal"), 0);
  EXPECT_FALSE(t.p.palette.forced);
}

TEST(GraphicsMap, AMapBecomesARuntimeGraphicInPlace) {
  GraphicsPlayer t;
  mkres::Graphic g = mkres::solid(5, 3, 0);
  for (int i = 0; i < 15; i++) g.pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
  // Point 0 doubles as the centre, hence the (4, 2) expected from grec::centre.
  g.points = {{4, 2}, {1, 1}, {0, 0}};
  std::vector<uint8_t> bytes = mkres::map_bytes(g, mkres::test_palette());
  int32_t code = load_map_image(t.p, std::move(bytes));
  ASSERT_EQ(code, 1000);
  const uint8_t* r = graphic_lookup(t.p, 0, code);
  // The record starts 1330 bytes into the file image. Its 64-byte header then ends at 1394,
  // exactly where the MAP's points begin, so points and pixels are used where the file has them.
  EXPECT_EQ(r, t.p.graphics.map_blocks[0].data() + 1330);
  EXPECT_EQ(grec::width(r), 5);
  EXPECT_EQ(grec::height(r), 3);
  EXPECT_EQ(grec::num_points(r), 3);
  EXPECT_EQ(grec::point_x(r, 1), 1);
  int32_t cx, cy;
  grec::centre(r, cx, cy);
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 2);
  EXPECT_EQ(std::memcmp(grec::pixels(r), g.pixels.data(), 15), 0);
}

TEST(GraphicsMap, MapWithoutPointsOrWithCentreFFFFIsCentredInTheMiddle) {
  for (bool ffff : {false, true}) {
    GraphicsPlayer t;
    mkres::Graphic g = mkres::solid(7, 4, 1);
    // An x of -1 is stored as FFFF and means no centre was set, so the y of 0 is ignored too. Both
    // variants fall back to 7 / 2 = 3 and 4 / 2 = 2.
    if (ffff) g.points = {{-1, 0}};
    int32_t code = load_map_image(t.p, mkres::map_bytes(g, mkres::test_palette()));
    int32_t cx, cy;
    grec::centre(graphic_lookup(t.p, 0, code), cx, cy);
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cy, 2);
  }
}

TEST(GraphicsMap, ErrorsOfLoadMap) {
  TempDir dir;
  std::vector<uint8_t> map = mkres::map_bytes(mkres::solid(10, 10, 1), mkres::test_palette());
  // Only the last pixel is missing from `cut`, the smallest possible shortfall.
  std::vector<uint8_t> cut(map.begin(), map.end() - 1), zero_width = map;
  // Bytes 8 and 9 hold the 16-bit width; bytes 1392 and 1393, just before the points, hold their
  // count.
  zero_width[8] = zero_width[9] = 0;
  std::vector<uint8_t> many_points = map;
  many_points[1392] = many_points[1393] = 0xFF;
  struct Case {
    const char* what;
    std::string name;
    int error;
  } cases[] = {
      {"missing", (dir.path / "none.map").string(), 143},
      {"pixels cut short", dir.write("cut.map", cut), 144},
      {"width 0", dir.write("zero.map", zero_width), 144},
      {"points beyond the file", dir.write("points.map", many_points), 144},
      {"header only", dir.write("head.map", std::vector<uint8_t>(map.begin(), map.begin() + 1000)), 144},
      {"neither MAP nor PCX", dir.write("other.map", std::vector<uint8_t>(3000, 7)), 144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsPlayer t;
    EXPECT_EQ(raised_error([&] { load_map(t.p, c.name); }), c.error);
    // The load is repeated on the same player with errors ignored. It must return 0 and leave code
    // 1000, the first a run-time graphic would get, unoccupied.
    t.p.errors.ignore_errors = true;
    EXPECT_EQ(load_map(t.p, c.name), 0);
    EXPECT_EQ(t.p.graphics.g[0].records[1000], nullptr);
    EXPECT_FALSE(t.p.palette.adopted_from_file) << "a refused file adopts no palette";
  }
}

}  // namespace
}  // namespace ornqx::test
