// mkres: pictures and resource files round trip, and refused inputs.
#include <cstdlib>

#include "graphics_fixture.h"

namespace ornqx::test {
namespace {

// Since 37 is odd, i * 37 % 256 doesn't repeat within 256 pixels, so in the 65- and 200-pixel
// pictures used here a shifted or swapped pixel shows up. Pixel 7, for example, is 259 % 256 = 3.
// The points include negative values and one of 1000 to prove that signed 16-bit coordinates
// survive.
mkres::Graphic pattern(int w, int h) {
  mkres::Graphic g = mkres::solid(w, h, 0);
  for (size_t i = 0; i < g.pixels.size(); i++) g.pixels[i] = static_cast<uint8_t>(i * 37 % 256);
  g.points = {{3, 1}, {-1, 7}, {1000, -2}};
  return g;
}

TEST(GraphicsMkres, PngMapAndFpgRoundTripPixelsPointsAndPalette) {
  TempDir dir;
  mkres::Graphic g = pattern(13, 5);
  mkres::Palette pal = other_palette();
  std::string png = (dir.path / "g.png").string(), error;
  ASSERT_TRUE(mkres::write_png(png, g, pal, error)) << error;
  mkres::Graphic back;
  mkres::Palette back_pal;
  ASSERT_TRUE(mkres::read_png(png, back, back_pal, error)) << error;
  EXPECT_EQ(back.pixels, g.pixels);
  EXPECT_EQ(back_pal, pal);
  ASSERT_EQ(back.points.size(), 3u);
  EXPECT_EQ(back.points[1].x, -1);
  EXPECT_EQ(back.points[2].y, -2);

  // The MAP is built from the picture read back from the PNG, so the formats are chained. back_pal
  // is both source and target here, which works because map_bytes has finished before parse_map
  // runs.
  mkres::Graphic from_map;
  ASSERT_TRUE(mkres::parse_map(mkres::map_bytes(back, back_pal), from_map, back_pal, error)) << error;
  EXPECT_EQ(from_map.pixels, g.pixels);
  EXPECT_EQ(from_map.points.size(), 3u);
  std::vector<mkres::Graphic> all;
  back.code = 42;
  // Both entries carry code 42 and parse_fpg returns both, whereas the player's store keeps only
  // the later one.
  ASSERT_TRUE(mkres::parse_fpg(mkres::fpg_bytes({back, back}, pal), all, back_pal, error)) << error;
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].code, 42);
  EXPECT_EQ(all[1].pixels, g.pixels);
}

TEST(GraphicsMkres, FileLayoutsAreTheOnesThePlayerReads) {
  mkres::Graphic g = pattern(20, 10);
  std::vector<uint8_t> map = mkres::map_bytes(g, mkres::test_palette());
  // 1394 header bytes, 4 for each of the three points and 20 * 10 pixels make 1606.
  EXPECT_EQ(map.size(), 1394u + 4 * 3 + 200);
  EXPECT_EQ(mkres::pal_bytes(mkres::test_palette()).size(), 1352u);
  std::vector<uint8_t> fpg = mkres::fpg_bytes({g}, mkres::test_palette());
  EXPECT_EQ(fpg.size(), 1352u + 64 + 12 + 200);
  GraphicsPlayer t;  // and the player's own loaders accept them
  // The sizes are checked first because the move gives the bytes away. pattern sets no code, so
  // the lookup relies on solid having given code 1.
  ASSERT_EQ(load_fpg_image(t.p, std::move(fpg)), 0);
  const uint8_t* r = graphic_lookup(t.p, 0, 1);
  EXPECT_EQ(grec::width(r), 20);
  EXPECT_EQ(grec::point_x(r, 0), 3);
  EXPECT_EQ(load_map_image(t.p, std::move(map)), 1000);
}

TEST(GraphicsMkres, PicturesThatAreNotIndexedAreRefusedWithAHint) {
  TempDir dir;
  std::string rgb = (dir.path / "rgb.png").string();
  // Needs ImageMagick's convert on the path; the assertion ends the test when the command fails.
  ASSERT_EQ(std::system(("convert -size 4x4 xc:orange PNG24:" + rgb).c_str()), 0);
  mkres::Graphic g;
  mkres::Palette pal;
  std::string error;
  EXPECT_FALSE(mkres::read_png(rgb, g, pal, error));
  EXPECT_NE(error.find("indexed"), std::string::npos) << error;
  EXPECT_FALSE(mkres::read_png((dir.path / "none.png").string(), g, pal, error));
  // 0x89 is the first byte of the PNG signature, so only the bytes after it give this file away.
  std::string junk = dir.write("junk.png", std::vector<uint8_t>(100, 0x89));
  EXPECT_FALSE(mkres::read_png(junk, g, pal, error));
}

TEST(GraphicsMkres, RemapKeepsTransparencyAndFindsTheSameColour) {
  mkres::Palette from = mkres::test_palette(), to{};
  // `to` holds from's colours 1..255 in reverse order.
  for (int k = 1; k < 256; k++)
    for (int c = 0; c < 3; c++) to[3 * (256 - k) + c] = from[3 * k + c];
  // Colour k of `from` sits at 256 - k in `to`: 2 becomes 254 and 100 becomes 156, while 0 must
  // stay 0.
  mkres::Graphic g = mkres::solid(3, 1, 0);
  g.pixels = {0, 2, 100};
  mkres::remap(g, from, to);
  EXPECT_EQ(g.pixels, (std::vector<uint8_t>{0, 254, 156}));
}

}  // namespace
}  // namespace ornqx::test
