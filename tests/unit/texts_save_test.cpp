// Saving graphics to MAP and PCX files, and text graphics.
#include <cstdlib>
#include <fstream>

#include "texts_fixture.h"

#include "graphics/save.h"
#include "graphics/store.h"
#include "render/palette.h"

namespace ornqx::texts_test {
namespace {

// Adds the graphic store and a known palette to the text fixture, so that graphics can be made,
// saved and read back in the test's own folder.
class TextsSave : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    init_graphic_store(p);
    // Entries stay within 0 to 63, so the PCX test can multiply them by 4 and still fit a byte.
    for (int i = 0; i < 768; i++) p.palette.rgb[i] = static_cast<uint8_t>((i * 5) % 64);
  }
  // A 20 x 10 run-time graphic with three control points and varied pixels.
  int32_t graphic() {
    uint8_t* r = nullptr;
    int32_t code = new_runtime_graphic(p, 20, 10, 3, &r);
    // Values wrap at 256, but since 7 is odd all 200 pixels differ, and a shifted or swapped pixel
    // shows.
    for (int i = 0; i < 200; i++) grec::pixels(r)[i] = static_cast<uint8_t>(i * 7);
    // With a count of 3 in memory, the zero count expected in the saved file shows that the points
    // are left out.
    grec::set16(r, kRecordHeader, 3);
    return code;
  }
  // A file that cannot be opened reads as an empty string, which the callers' size checks catch.
  static std::string read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
};

TEST_F(TextsSave, MapFilesHaveEveryByteDefined) {
  const int32_t code = graphic();
  EXPECT_EQ(call(builtin::save_map, {0, code, str("out.map")}), 1);
  const std::string f = read("out.map");
  // The fixed part is 48 bytes, 768 of palette, 16 records of 36 bytes and a two-byte point count:
  // 48 + 768 + 576 + 2 = 1394.
  ASSERT_EQ(f.size(), 1394u + 200u);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  EXPECT_EQ(f.substr(0, 8), std::string("map\x1a\x0d\x0a\0\0", 8));
  EXPECT_EQ(uint8_t(f[8]), 20);
  EXPECT_EQ(uint8_t(f[10]), 10);
  EXPECT_EQ(f.substr(12, 4), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(f.substr(16, 32), std::string(32, '\0'));
  EXPECT_EQ(std::memcmp(f.data() + 48, p.palette.rgb, 768), 0);
  // Record 3, for example, starts at 816 + 108 = 924: a little-endian 16, then 32 bytes of 48.
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(f.substr(816 + 36 * i, 4), std::string("\x10\0\0\0", 4));
    EXPECT_EQ(f.substr(820 + 36 * i, 32), std::string(32, char(16 * i)));
  }
  EXPECT_EQ(f.substr(1392, 2), std::string("\0\0", 2)) << "no control points";
  for (int i = 0; i < 200; i++) ASSERT_EQ(uint8_t(f[1394 + i]), uint8_t(i * 7));

  // Saved again under the same name it is replaced; loaded back it is the same.
  grec::pixels(graphic_lookup(p, 0, code))[0] = 99;
  // Pixel 0 was changed from 0 to 99 first, so a stale file would be noticed on loading.
  EXPECT_EQ(call(builtin::save_map, {0, code, str("out.map")}), 1);
  const int32_t back = call(builtin::load_map, {str("out.map")});
  ASSERT_GE(back, 1000);
  const uint8_t* r = graphic_lookup(p, 0, back);
  EXPECT_EQ(grec::width(r), 20);
  EXPECT_EQ(grec::height(r), 10);
  EXPECT_EQ(grec::num_points(r), 0);
  EXPECT_EQ(grec::pixels(r)[0], 99);
  EXPECT_EQ(std::memcmp(grec::pixels(r) + 1, grec::pixels(graphic_lookup(p, 0, code)) + 1, 199), 0);
}

TEST_F(TextsSave, SaveErrors) {
  EXPECT_EQ(error_of(builtin::save_map, {64, 1, str("x.map")}), 109);
  EXPECT_EQ(error_of(builtin::save_pcx, {0, 1500, str("x.pcx")}), 121);
  EXPECT_EQ(ignoring(121, builtin::save_map, {0, 1500, str("x.map")}), 0);
  const int32_t code = graphic();
  EXPECT_EQ(error_of(builtin::save_map, {0, code, str("no/such/dir/")}), 123);
  // Both failed calls that named this file must leave nothing behind.
  EXPECT_FALSE(fs::exists("x.map"));
}

TEST_F(TextsSave, PcxFilesReadBackWithAnIndependentReader) {
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick not installed";
  const int32_t code = graphic();
  ASSERT_EQ(call(builtin::save_pcx, {0, code, str("out.pcx")}), 1);
  // ImageMagick's own PCX decoder, to raw palette-expanded RGB.
  ASSERT_EQ(std::system("convert out.pcx -depth 8 rgb:out.rgb 2>/dev/null"), 0);
  const std::string rgb = read("out.rgb");
  ASSERT_EQ(rgb.size(), 200u * 3);
  for (int i = 0; i < 200; i++) {
    const uint8_t v = static_cast<uint8_t>(i * 7);
    // Pixel 1 has colour 7, whose red is entry 21: 105 % 64 = 41, read back as 164.
    for (int c = 0; c < 3; c++) ASSERT_EQ(uint8_t(rgb[3 * i + c]), p.palette.rgb[3 * v + c] * 4) << i;
  }
}

TEST_F(TextsSave, TextGraphicsTakeTheirWidthAndCentreFromTheText) {
  // Widths 5, 0 and 4 with space_width 3: W = 12. Heights up to 8.
  const int f = load_fnt_image(p, fnt_image({{'a', 5, 8, 0, 3}, {'c', 4, 6, 2, 4}, {'z', 1, 2, 0, 1}}), "w.fnt");
  ASSERT_EQ(p.fonts.f_i[f].space_width, 1);
  // The font has no 'b', so that character advances by this width: 5 + 3 + 4 = 12.
  p.fonts.f_i[f].space_width = 3;
  const int32_t code = call(builtin::write_in_map, {f, str("abc"), 0});
  ASSERT_GE(code, 1000);
  const uint8_t* r = graphic_lookup(p, 0, code);
  ASSERT_EQ(grec::width(r), 12);
  ASSERT_EQ(grec::height(r), 8);
  EXPECT_EQ(grec::num_points(r), 1);
  const uint8_t* px = grec::pixels(r);
  EXPECT_EQ(px[0], 3);
  EXPECT_EQ(px[5], 0) << "the space draws nothing";
  EXPECT_EQ(px[8], 0) << "the 'c' starts three columns on, two rows down";
  // Row 2, column 8 is the first pixel of 'c': its top is 2 and 5 + 3 columns precede it.
  EXPECT_EQ(px[2 * 12 + 8], 4);
  EXPECT_EQ(px[7 * 12 + 11], 4);
  EXPECT_EQ(px[1 * 12 + 11], 0) << "uncovered pixels are transparent";

  // Centres from the alignment codes, on a text 11 wide, 8 high.
  const int g = load_fnt_image(p, fnt_image({{'x', 11, 8, 0, 2}}), "c.fnt");
  // The code modulo 3 picks column 0, 11 / 2 = 5 or 10, and the code divided by 3 picks row 0, 4
  // or 7; code 5 gives (10, 4).
  const int want[9][2] = {{0, 0}, {5, 0}, {10, 0}, {0, 4}, {5, 4}, {10, 4}, {0, 7}, {5, 7}, {10, 7}};
  for (int a = 0; a < 9; a++) {
    // The character value itself is passed here, not a string address, and must give the one-glyph
    // text.
    const uint8_t* t = graphic_lookup(p, 0, call(builtin::write_in_map, {g, 'x', a}));
    EXPECT_EQ(grec::point_x(t, 0), want[a][0]) << a;
    EXPECT_EQ(grec::point_y(t, 0), want[a][1]) << a;
  }
  // An empty text makes one transparent column.
  const uint8_t* e = graphic_lookup(p, 0, call(builtin::write_in_map, {g, str(""), 4}));
  EXPECT_EQ(grec::width(e), 1);
  EXPECT_EQ(grec::pixels(e)[0], 0);
  EXPECT_EQ(error_of(builtin::write_in_map, {9, str("x"), 0}), 116);
  EXPECT_EQ(error_of(builtin::write_in_map, {g, str("x"), 9}), 117);
  // With the error ignored the call returns the font number it was given, not a graphic code.
  EXPECT_EQ(ignoring(117, builtin::write_in_map, {g, str("x"), -1}), g);
}

}  // namespace
}  // namespace ornqx::texts_test
