// The PCX writer: header, run-length coding, palette, and a round trip
// through an independent reader (ImageMagick) where it is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "render/pcx_writer.h"
#include "temp_folder_fixture.h"

namespace ornqx {
namespace {

// Makes 256 colours with components from 0 to 63, the 6-bit range. Neighbouring values differ (the
// first two colours are 0, 7, 14 and 22, 29, 36), so swapped components or a shifted table would
// show.
std::vector<uint8_t> test_palette() {
  std::vector<uint8_t> pal(768);
  for (int i = 0; i < 768; i++) pal[i] = static_cast<uint8_t>((i * 7 + i / 3) % 64);
  return pal;
}

// Cuts off the 128-byte header and the last 769 bytes, which are the palette's marker and its 768
// values. The file must be at least 897 bytes long.
std::vector<uint8_t> body(const std::vector<uint8_t>& file) {
  return std::vector<uint8_t>(file.begin() + 128, file.end() - 769);
}

// Reads a little-endian 16-bit field: the low byte comes first.
int field16(const std::vector<uint8_t>& f, int at) { return f[at] | f[at + 1] << 8; }

TEST(ScreenPcx, RunLengthCoding) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> expected;
  };
  std::vector<uint8_t> hundred(100, 7);
  // A pair is 0xC0 plus the run length, then the value. The length has six bits, so 100 equal
  // pixels split into 63 and 37. This writer uses a pair for a single pixel from 64 up, not just
  // where the byte could be mistaken for a length.
  const Case cases[] = {
      {"a lone pixel of 200 is a pair", 1, 1, {200}, {0xC1, 200}},
      {"a lone pixel below 64 is a bare byte", 1, 1, {63}, {63}},
      {"a lone 64 is a pair", 1, 1, {64}, {0xC1, 64}},
      {"a row of 100 is runs of 63 and 37", 100, 1, hundred, {0xC0 + 63, 7, 0xC0 + 37, 7}},
      {"runs never cross rows", 2, 2, {5, 5, 5, 5}, {0xC2, 5, 0xC2, 5}},
      {"mixed row", 5, 1, {1, 1, 200, 3, 3}, {0xC2, 1, 0xC1, 200, 0xC2, 3}},
  };
  const std::vector<uint8_t> pal = test_palette();
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    ASSERT_EQ(encode_pcx(c.pixels.data(), c.w, c.h, pal.data(), out), kPcxOk) << c.what;
    EXPECT_EQ(body(out), c.expected) << c.what;
  }
}

TEST(ScreenPcx, HeaderAndPalette) {
  std::vector<uint8_t> pixels(320 * 200, 3);
  const std::vector<uint8_t> pal = test_palette();
  std::vector<uint8_t> f;
  ASSERT_EQ(encode_pcx(pixels.data(), 320, 200, pal.data(), f), kPcxOk);
  EXPECT_EQ(f[0], 10);
  EXPECT_EQ(f[1], 5);
  EXPECT_EQ(f[2], 1);
  EXPECT_EQ(f[3], 8);
  EXPECT_EQ(field16(f, 4), 0);
  EXPECT_EQ(field16(f, 6), 0);
  // The header holds the last column and row, not the size: 320 x 200 gives 319 and 199.
  EXPECT_EQ(field16(f, 8), 319);
  EXPECT_EQ(field16(f, 10), 199);
  EXPECT_EQ(field16(f, 12), 320);
  EXPECT_EQ(field16(f, 14), 200);
  EXPECT_EQ(f[65], 1);
  EXPECT_EQ(field16(f, 66), 320);
  EXPECT_EQ(field16(f, 68), 0);
  EXPECT_EQ(field16(f, 70), 320);
  EXPECT_EQ(field16(f, 72), 200);
  for (int i = 16; i < 64; i++) EXPECT_EQ(f[i], 0) << i;
  for (int i = 74; i < 128; i++) EXPECT_EQ(f[i], 0) << i;
  ASSERT_EQ(f[f.size() - 769], 12);
  // The file wants 8-bit components, so each 6-bit value is multiplied by 4, and 63 becomes 252.
  for (int i = 0; i < 768; i++) ASSERT_EQ(f[f.size() - 768 + i], pal[i] * 4) << i;
}

TEST(ScreenPcx, RefusesSizesTheHeaderCannotHold) {
  const std::vector<uint8_t> pal = test_palette();
  uint8_t px = 0;
  std::vector<uint8_t> out;
  // There is just one pixel behind the pointer, so the size must be refused before the picture is
  // read. 70000 does not fit a 16-bit field.
  EXPECT_EQ(encode_pcx(&px, 0, 1, pal.data(), out), kPcxWriteFailed);
  EXPECT_EQ(encode_pcx(&px, 1, -1, pal.data(), out), kPcxWriteFailed);
  EXPECT_EQ(encode_pcx(&px, 70000, 1, pal.data(), out), kPcxWriteFailed);
}

// An independent reader must see the same colours at every pixel.
TEST(ScreenPcx, ImageMagickReadsTheSamePicture) {
  const char* convert = "/usr/bin/convert";
  if (!std::filesystem::exists(convert)) GTEST_SKIP() << "ImageMagick (convert) is not installed";
  const int w = 67, h = 9;
  std::vector<uint8_t> pixels(w * h);
  // The left 40 columns of a row are one long run, and the rest changes from pixel to pixel, so
  // both kinds of coding are read back.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) pixels[y * w + x] = static_cast<uint8_t>(x < 40 ? 200 + y : (x * 37 + y * 11) % 256);
  const std::vector<uint8_t> pal = test_palette();
  const ornqx_test::TempFolder dir(ornqx_test::TempFolder::Enter::no);
  const auto pcx = dir.path() / "pic.pcx", raw = dir.path() / "pic.rgb";
  std::FILE* f = std::fopen(pcx.c_str(), "wb");
  ASSERT_TRUE(f);
  ASSERT_EQ(write_pcx(pixels.data(), w, h, pal.data(), f), kPcxOk);
  // Closing flushes the file; the converter started below must find all of it.
  std::fclose(f);
  const std::string cmd = std::string(convert) + " '" + pcx.string() + "' -depth 8 'rgb:" + raw.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(raw, std::ios::binary);
  std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Three bytes for each pixel, 67 * 9 * 3 = 1809. This must hold before the loop indexes the
  // data.
  ASSERT_EQ(rgb.size(), static_cast<size_t>(w * h * 3));
  for (int i = 0; i < w * h; i++)
    for (int c = 0; c < 3; c++) ASSERT_EQ(rgb[i * 3 + c], pal[pixels[i] * 3 + c] * 4) << "pixel " << i;
}

}  // namespace
}  // namespace ornqx
