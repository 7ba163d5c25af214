// Drawing that stays: the background, graphics, block copies, screen copies,
// single pixels and colour conversion.
#include "paint_fixture.h"

namespace ornqx::test {
namespace {

using MapDraw = PaintFixture;

TEST_F(MapDraw, PutDrawsIntoTheBackgroundClippedToTheScreen) {
  const int32_t g = graphic(10, 10, 4);  // centre (5, 5)
  // Centre (5, 5) at (317, 2) puts the top left corner at (312, -3), so columns 312 to 319 and
  // rows 0 to 6 survive the clipping.
  EXPECT_EQ(call(builtin::put, {0, g, 317, 2}), 0);
  EXPECT_EQ(background(312, 0), 4);
  EXPECT_EQ(background(319, 6), 4);
  EXPECT_EQ(background(311, 0), 0);
  EXPECT_EQ(background(312, 7), 0);
  EXPECT_EQ(screen(315, 2), 0);  // the working screen is left to the restore
  // xput with a region and translucency through the table.
  p.palette.ghost[4 * 256 + 4] = 77;
  p.screen.region[2] = {0, 314, 0, 200};
  // Flag 4 blends through the ghost table, where 4 over 4 now gives 77. Region 2 ends before x =
  // 314, so column 314 keeps its plain 4.
  call(builtin::xput, {0, g, 317, 2, 0, 100, 4, 2});
  EXPECT_EQ(background(313, 0), 77);
  EXPECT_EQ(background(314, 0), 4);
}

TEST_F(MapDraw, PutScreenPlacesTheTopLeftCornerAndClearsTheRest) {
  std::fill(p.screen.background.begin(), p.screen.background.end(), 9);
  const int32_t g = graphic(30, 20, 6, 25, 3);
  // The stored centre (25, 3) has no effect here. The fill with 9 shows that everything outside
  // the 30 x 20 picture is really set to 0.
  EXPECT_EQ(call(builtin::put_screen, {0, g}), 0);
  EXPECT_EQ(background(0, 0), 6);
  EXPECT_EQ(background(29, 19), 6);
  EXPECT_EQ(background(30, 0), 0);
  EXPECT_EQ(background(0, 20), 0);
  EXPECT_EQ(background(319, 199), 0);
  call(builtin::clear_screen, {});
  EXPECT_EQ(background(0, 0), 0);
  expect_error(121, builtin::put_screen, {0, 1999});
}

TEST_F(MapDraw, MapPutDrawsIntoAGraphicClippedToItsSize) {
  const int32_t dest = graphic(8, 8, 1, 0, 0), src = graphic(4, 4, 2, 0, 0);
  pixels_of(0, src)[0] = 0;  // transparent corner
  // The source covers columns 6 to 9 and rows -1 to 2, of which columns 6 and 7 and rows 0 to 2
  // lie inside the target.
  EXPECT_EQ(call(builtin::map_put, {0, dest, src, 6, -1}), 0);
  const uint8_t* d = pixels_of(0, dest);
  EXPECT_EQ(d[0 * 8 + 6], 2);
  EXPECT_EQ(d[2 * 8 + 7], 2);
  EXPECT_EQ(d[3 * 8 + 6], 1);
  EXPECT_EQ(d[0 * 8 + 5], 1);
  // A graphic drawn into itself reads the picture as it was before the call.
  for (int i = 0; i < 64; ++i) pixels_of(0, dest)[i] = static_cast<uint8_t>(1 + i);
  // Each row shifts right by one. Copying in place from left to right would carry the first
  // pixel's 1 along the whole row; the 7 in column 7 shows that the old column 6 was read.
  call(builtin::map_xput, {0, dest, dest, 1, 0, 0, 100, 0});
  EXPECT_EQ(d[0 * 8 + 1], 1);
  EXPECT_EQ(d[0 * 8 + 7], 7);
  EXPECT_EQ(d[7 * 8 + 7], 7 * 8 + 7);
  expect_error(121, builtin::map_put, {0, 1999, src, 0, 0});
  expect_error(121, builtin::map_put, {0, dest, 1999, 0, 0});
}

TEST_F(MapDraw, BlockCopyCopiesOnlyWhatFitsAndSkipsTransparentPixels) {
  const int32_t dest = graphic(10, 6, 1), src = graphic(8, 8, 0);
  uint8_t* s = pixels_of(0, src);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) s[y * 8 + x] = static_cast<uint8_t>((x + y) % 3 == 0 ? 0 : 10 * y + x);
  // Block (2, 3) 5 x 2 at (7, 1): only 3 columns fit.
  EXPECT_EQ(call(builtin::map_block_copy, {0, dest, 7, 1, src, 2, 3, 5, 2}), 0);
  const uint8_t* d = pixels_of(0, dest);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool in_block = x >= 7 && y >= 1 && y < 3;
      // Maps a target pixel back to its source: (7, 1) comes from (2, 3) and takes 32, while (8,
      // 1) comes from (3, 3), which is 0, and keeps its 1.
      const int sx = x - 7 + 2, sy = y - 1 + 3;
      const uint8_t v = in_block ? s[sy * 8 + sx] : 0;
      EXPECT_EQ(d[y * 10 + x], in_block && v ? v : 1) << x << "," << y;
    }
  struct Case {
    int32_t file, dest, src, error;
  };
  for (const Case& c : {Case{64, dest, src, 109}, Case{0, dest, 0, 110}, Case{0, 2000, src, 110},
                        Case{3, 5, 6, 111}, Case{0, dest, 1999, 121}, Case{0, 1999, src, 121}})
    expect_error(c.error, builtin::map_block_copy, {c.file, c.dest, 0, 0, c.src, 0, 0, 2, 2});
}

TEST_F(MapDraw, ScreenCopyScalesARegionIntoAGraphic) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) p.screen.composition[y * 320 + x] = static_cast<uint8_t>(x + 7 * y);
  const int32_t g = graphic(170, 110, 0);
  EXPECT_EQ(call(builtin::screen_copy, {0, 0, g, 5, 5, 160, 100}), 0);
  const uint8_t* d = pixels_of(0, g);
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 160; ++c) ASSERT_EQ(d[(5 + r) * 170 + 5 + c], static_cast<uint8_t>(2 * c + 7 * 2 * r));
  EXPECT_EQ(d[4 * 170 + 5], 0);
  // A target running past the graphic is cut to it; negative corners become 0.
  call(builtin::screen_copy, {0, 0, g, -20, 100, 500, 500});
  // The target is cut to 170 x 10 and the whole region is squeezed into that. Rows step by 200 *
  // 256 / 10 = 5120, or 20 screen rows, so row 109, the tenth, reads screen row 180.
  EXPECT_EQ(d[100 * 170 + 0], 0);
  // Steps in 8.8: column 169 reads screen column 169 * (320 * 256 / 170) >> 8 = 317.
  EXPECT_EQ(d[109 * 170 + 169], static_cast<uint8_t>(317 + 7 * 180));
  expect_error(108, builtin::screen_copy, {32, 0, g, 0, 0, 10, 10});
  expect_error(121, builtin::screen_copy, {0, 0, 1999, 0, 0, 10, 10});
}

TEST_F(MapDraw, PixelsInsideAndOutside) {
  EXPECT_EQ(call(builtin::put_pixel, {-1, 0, 5}), -1);
  // Colours keep their low 8 bits, so 300 becomes 44. The result is the x argument, whether or not
  // the pixel was drawn.
  EXPECT_EQ(call(builtin::put_pixel, {319, 199, 300}), 319);
  EXPECT_EQ(background(319, 199), 44);
  EXPECT_EQ(call(builtin::get_pixel, {319, 199}), 44);
  EXPECT_EQ(call(builtin::get_pixel, {-1, 0}), 0);
  EXPECT_EQ(call(builtin::get_pixel, {320, 0}), 0);
  const int32_t g = graphic(3, 2, 8);
  EXPECT_EQ(call(builtin::map_put_pixel, {0, g, 2, 1, 300}), 0);
  EXPECT_EQ(call(builtin::map_get_pixel, {0, g, 2, 1}), 44);
  EXPECT_EQ(call(builtin::map_get_pixel, {0, g, 3, 1}), 0);
  // x = 3 is one past the row. Without a check on the column the write would land at offset 3,
  // which is pixel (0, 1), hence the look at that pixel next.
  call(builtin::map_put_pixel, {0, g, 3, 0, 1});
  EXPECT_EQ(call(builtin::map_get_pixel, {0, g, 0, 1}), 8);
  expect_error(110, builtin::map_get_pixel, {0, 0, 0, 0});
}

TEST_F(MapDraw, ConvertPaletteMapsEveryPixel) {
  const int32_t g = graphic(4, 1, 0);
  uint8_t* px = pixels_of(0, g);
  px[1] = 1, px[2] = 255, px[3] = 7;
  const int32_t table = 20000;
  // Only the low byte of a table word counts, so 0x1200 has to vanish and colour c becomes 255 -
  // c. Colour 0 is converted like the others, not skipped as transparent.
  for (int i = 0; i < 256; ++i) mem(table + i) = 0x1200 + 255 - i;
  EXPECT_EQ(call(builtin::convert_palette, {0, g, table}), 0);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 254);
  EXPECT_EQ(px[2], 0);
  EXPECT_EQ(px[3], 248);
  expect_error(136, builtin::convert_palette, {0, g, 0});
  // A table needs 256 words, and only 100 remain before the end of the process area.
  expect_error(136, builtin::convert_palette, {0, g, p.vm.process_area_end - 100});
  expect_error(121, builtin::convert_palette, {0, 1999, table});
}

}  // namespace
}  // namespace ornqx::test
