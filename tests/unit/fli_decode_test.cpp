// The frame decoders on a small background: each kind of subchunk, the
// clip to the buffer, and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "anim/fli.h"
#include "fli.h"

namespace ornqx {
namespace {

using mkres::Bytes;
using mkres::fli_subchunk;

// A background of kPitch x kRows with the frame (w x h) at its corner,
// clipped to kClipW x kClipH; everything starts as 0xEE.
constexpr int kPitch = 12, kRows = 6;

struct Canvas {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kPitch * kRows, 0xEE);
  uint8_t dac[768] = {};
  FliTarget t;
  Canvas(int w, int h, int clip_w, int clip_h) {
    t.pixels = pixels.data();
    t.pitch = kPitch;
    t.frame_w = w;
    t.frame_h = h;
    t.clip_w = clip_w;
    t.clip_h = clip_h;
    t.dac = dac;
  }
  void run(const std::vector<Bytes>& subs) {
    Bytes body;
    for (const Bytes& s : subs) body.insert(body.end(), s.begin(), s.end());
    decode_fli_frame(body, static_cast<uint16_t>(subs.size()), t);
  }
  uint8_t at(int x, int y) const { return pixels[y * kPitch + x]; }
  // The rows as text: '.' for untouched, else the pixel's value in hex.
  std::string row(int y) const {
    std::string s;
    for (int x = 0; x < kPitch; x++) {
      const uint8_t v = at(x, y);
      s += v == 0xEE ? '.' : "0123456789ABCDEF"[v & 15];
    }
    return s;
  }
};

Bytes le16(std::initializer_list<int> words) {
  Bytes b;
  for (int w : words) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(w >> 8));
  }
  return b;
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

struct PixelCase {
  const char* name;
  uint16_t type;
  Bytes data;
  std::vector<std::string> rows;  // the first four rows afterwards
};

class FliPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(FliPixels, DecodesIntoTheFrameWithScreenPitch) {
  const PixelCase& c = GetParam();
  Canvas cv(8, 4, 8, 4);
  cv.run({fli_subchunk(c.type, c.data)});
  for (int y = 0; y < 4; y++) EXPECT_EQ(cv.row(y), c.rows[y]) << "row " << y;
  for (int y = 4; y < kRows; y++) EXPECT_EQ(cv.row(y), "............") << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Subchunks, FliPixels,
    ::testing::Values(
        PixelCase{"black", 13, {}, {"00000000....", "00000000....", "00000000....", "00000000...."}},
        PixelCase{"copy", 16, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0,
                                    1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2},
                  {"12345678....", "9ABCDEF0....", "11111111....", "22222222...."}},
        // Run-length lines: a packet count, then c > 0 repeats one byte, c < 0 copies -c bytes.
        PixelCase{"run length", 15,
                  Bytes{2, 5, 7, 0xFD, 1, 2, 3,  // 7 x5, then 1 2 3
                        1, 8, 4,                 // 4 x8
                        0,                       // no packets: untouched
                        3, 0, 2, 9, 0xFF, 6},    // an empty packet, 9 x2, then 6
                  {"77777123....", "44444444....", "............", "996........."}},
        // Byte delta from line 1, two lines: skip 2, copy 2; skip 1, repeat 5 three times.
        PixelCase{"byte delta", 12,
                  cat({le16({1, 2}), Bytes{2, 2, 2, 0xA, 0xB, 1, 0xFD, 5}, Bytes{1, 3, 0, 0}}),
                  {"............", "..AB.555....", "............", "............"}},
        // Word delta: two lines; the first skips a line down (0xFFFF), sets
        // the last pixel (0x8000 | 3) and has one packet copying one word;
        // the second repeats the word (1, 2) twice after a skip of 4.
        PixelCase{"word delta", 7,
                  cat({le16({2, 0xFFFF, 0x8003, 0x4000, 1}), Bytes{1, 1, 0xC, 0xD}, le16({1}), Bytes{4, 0xFE, 1, 2}}),
                  {"............", ".CD....3....", "....1212....", "............"}}),
    [](const auto& test) {
      std::string n = test.param.name;
      for (char& ch : n) if (ch == ' ') ch = '_';
      return n;
    });

TEST(FliColours, PacketsSkipCountAndScale) {
  struct ColourCase {
    const char* name;
    uint16_t type;
    Bytes data;
    std::vector<int> set;      // colours expected changed
    uint8_t expect;            // the 6-bit component they get
  };
  Bytes all = le16({1});
  all.insert(all.end(), {0, 0});
  for (int i = 0; i < 768; i++) all.push_back(63);
  const std::vector<ColourCase> cases = {
      {"one packet of 256", 11, all, {}, 63},
      {"two packets", 11, cat({le16({2}), Bytes{2, 1, 9, 9, 9, 4, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9}}), {2, 7, 8, 9}, 9},
      {"8-bit components", 4, cat({le16({1}), Bytes{5, 1, 252, 252, 252}}), {5}, 63},
      {"past colour 255", 11, cat({le16({2}), Bytes{255, 1, 7, 7, 7, 0, 2, 8, 8, 8, 8, 8, 8}}), {255}, 7},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv(8, 4, 8, 4);
    std::memset(cv.dac, 1, 768);
    cv.run({fli_subchunk(c.type, c.data)});
    EXPECT_TRUE(cv.t.colours_changed);
    std::vector<bool> expected(256, c.set.empty());
    for (int i : c.set) expected[i] = true;
    for (int i = 0; i < 256; i++)
      for (int k = 0; k < 3; k++) ASSERT_EQ(cv.dac[i * 3 + k], expected[i] ? c.expect : 1) << "colour " << i;
    EXPECT_EQ(cv.row(0), "............");  // no pixel is touched
  }
}

// Data that points outside the frame or the buffer is clipped, and the
// frame's subchunks run in order.
TEST(FliClip, WritesStayInsideTheClip) {
  Canvas cv(20, 10, 5, 3);  // a frame bigger than the background keeps to 5 x 3
  cv.run({fli_subchunk(13, {}),
          // lines 2, 3, 4: runs far past the right edge, then far past the bottom
          fli_subchunk(12, cat({le16({2, 3}), Bytes{2, 2, 0x81, 9, 200, 0x81, 7}, Bytes{1, 250, 2, 1, 1}, Bytes{0}})),
          // the last pixel of a 20-wide line, then a run of 254 pixels from column 3
          fli_subchunk(7, cat({le16({1, 0x8009, 1}), Bytes{3, 0x81, 4, 4}})),
          // 16384 lines down before the packets
          fli_subchunk(7, cat({le16({1, 0xC000, 1}), Bytes{0, 0x81, 5, 5}}))});
  EXPECT_EQ(cv.row(0), "00044.......");
  EXPECT_EQ(cv.row(1), "00000.......");
  EXPECT_EQ(cv.row(2), "00999.......");
  for (int y = 3; y < kRows; y++) EXPECT_EQ(cv.row(y), "............");
}

TEST(FliClip, EmptyClipWritesNothing) {
  Canvas cv(8, 4, 0, 0);
  cv.run({fli_subchunk(13, {}), fli_subchunk(16, Bytes(32, 3)), fli_subchunk(15, Bytes{1, 8, 4})});
  for (int y = 0; y < kRows; y++) EXPECT_EQ(cv.row(y), "............");
}

// Subchunk headers that lie: a size below the header ends the frame; a size
// past the body keeps the reads inside it; unknown types are stepped over.
TEST(FliDamaged, SubchunkSizesAndTruncatedData) {
  Canvas cv(8, 4, 8, 4);
  Bytes unknown = fli_subchunk(99, Bytes{1, 2, 3});
  Bytes zero_size = fli_subchunk(13, {});
  zero_size[0] = 0;
  cv.run({unknown, fli_subchunk(15, Bytes{1, 3, 5}), zero_size, fli_subchunk(13, {})});
  EXPECT_EQ(cv.row(0), "555.........");  // the black after the bad size never ran

  Canvas cut(8, 4, 8, 4);
  Bytes copy = fli_subchunk(16, Bytes(32, 6));
  copy.resize(6 + 10);  // the body ends 22 bytes early, the size still says 38
  cut.run({copy});
  EXPECT_EQ(cut.row(0), "66666666....");
  EXPECT_EQ(cut.row(1), "66..........");
}

// Random bytes behind every decoder never write outside the clip.
TEST(FliDamaged, RandomDataStaysInside) {
  std::mt19937 rng(7);
  const uint16_t types[] = {4, 7, 11, 12, 13, 15, 16};
  for (int round = 0; round < 2000; round++) {
    Canvas cv(8 + round % 7, 4 + round % 3, 6, 3);
    Bytes data(rng() % 64);
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
    cv.run({fli_subchunk(types[round % 7], data)});
    for (int y = 0; y < kRows; y++)
      for (int x = 0; x < kPitch; x++)
        if (x >= 6 || y >= 3) {
          ASSERT_EQ(cv.at(x, y), 0xEE) << "round " << round;
        }
  }
}

}  // namespace
}  // namespace ornqx
