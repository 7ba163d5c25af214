// PCX pictures loaded as run-time graphics: files written by ImageMagick,
// line padding, damaged data and refused headers.
#include <cstring>
#include <fstream>
#include <iterator>

#include "graphics/pcx.h"
#include "graphics_fixture.h"

namespace ornqx::test {
namespace {

// A file that can't be opened yields an empty vector, not an error, so callers have to check for
// that.
std::vector<uint8_t> data_file(const std::string& name) {
  std::ifstream in(std::string(ORNQX_TEST_DATA) + "/graphics/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PCX encoder for fixtures: each line is the picture row followed by
// `padding` bytes of `pad`, encoded as runs that never cross a line end.
std::vector<uint8_t> pcx_bytes(int w, int h, const std::vector<uint8_t>& pixels, int padding,
                               uint8_t pad, const uint8_t* pal8) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 10, out[1] = 5, out[2] = 1, out[3] = 8, out[65] = 1;
  // xmin and ymin stay 0, so the inclusive maxima are the size less one. The 16-bit fields are
  // copied in the machine's byte order, which has to be little-endian to match PCX.
  int16_t xmax = static_cast<int16_t>(w - 1), ymax = static_cast<int16_t>(h - 1);
  std::memcpy(&out[8], &xmax, 2);
  std::memcpy(&out[10], &ymax, 2);
  uint16_t bpl = static_cast<uint16_t>(w + padding);
  std::memcpy(&out[66], &bpl, 2);
  for (int y = 0; y < h; y++) {
    std::vector<uint8_t> line(pixels.begin() + y * w, pixels.begin() + (y + 1) * w);
    line.insert(line.end(), static_cast<size_t>(padding), pad);
    for (size_t i = 0; i < line.size();) {
      size_t n = 1;
      while (i + n < line.size() && line[i + n] == line[i] && n < 63) n++;
      // A byte with its top two bits set marks a run and holds the length in its low six bits,
      // hence the limit of 63. A single pixel of 0xC0 or more therefore needs a run of one: 250
      // becomes C1 FA, while a lone 77 is just 4D.
      if (n > 1 || line[i] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
      out.push_back(line[i]);
      i += n;
    }
  }
  out.push_back(0x0C);
  out.insert(out.end(), pal8, pal8 + 768);
  return out;
}

TEST(GraphicsPcx, FilesWrittenByImageMagickDecodeToTheirPictures) {
  for (auto [w, h] : {std::pair{321, 7}, {10, 4}, {1, 1}}) {
    std::string name = "im_" + std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(name);
    std::vector<uint8_t> pcx = data_file(name + ".pcx"), ppm = data_file(name + ".ppm");
    ASSERT_FALSE(pcx.empty());
    // The PPM's text header varies in length, so it is measured from the end: a 10x4 picture owns
    // the last 120 bytes.
    size_t header = ppm.size() - static_cast<size_t>(3 * w * h);
    GraphicsPlayer t;
    int32_t code = load_map_image(t.p, std::move(pcx));
    ASSERT_EQ(code, 1000);
    const uint8_t* r = graphic_lookup(t.p, 0, code);
    ASSERT_EQ(grec::width(r), w);
    ASSERT_EQ(grec::height(r), h);
    int32_t cx, cy;
    grec::centre(r, cx, cy);
    EXPECT_EQ(cx, w / 2);
    EXPECT_EQ(cy, h / 2);
    const uint8_t* pal = t.p.palette.rgb;  // the first palette loaded is adopted
    int wrong = 0;
    for (int i = 0; i < w * h; i++) {
      const uint8_t* want = &ppm[header + 3 * static_cast<size_t>(i)];
      uint8_t k = grec::pixels(r)[i];
      // The player keeps 6-bit components, so the comparison scales them by 4. The reference
      // pictures must use multiples of 4: 252 can match, 255 can't.
      for (int c = 0; c < 3; c++) wrong += pal[3 * k + c] * 4 != want[c];
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(GraphicsPcx, OddWidthLinesDropTheirPaddingByte) {
  const int w = 321, h = 3;
  std::vector<uint8_t> pixels(w * h);
  for (int i = 0; i < w * h; i++) pixels[i] = static_cast<uint8_t>(1 + (i / 4) % 200);
  pixels[w - 1] = 77;  // last pixel of a line equal to the padding: one run covers both
  uint8_t pal8[768] = {};
  // With 77 the first line ends in one run, C2 4D, whose second byte is padding and must be
  // dropped. With 250 the padding is a run of its own, and no pixel has that value, so a leak
  // would show.
  for (uint8_t pad : {uint8_t{77}, uint8_t{250}}) {
    SCOPED_TRACE(int{pad});
    GraphicsPlayer t;
    int32_t code = load_map_image(t.p, pcx_bytes(w, h, pixels, 1, pad, pal8));
    ASSERT_NE(code, 0);
    const uint8_t* r = graphic_lookup(t.p, 0, code);
    ASSERT_EQ(grec::width(r), w);
    EXPECT_EQ(std::memcmp(grec::pixels(r), pixels.data(), pixels.size()), 0);
  }
}

TEST(GraphicsPcx, DataEndingEarlyLeaveTheRestClearAndThePaletteAlone) {
  uint8_t pal8[768];
  for (int i = 0; i < 768; i++) pal8[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> pixels(40 * 30);
  // Neighbours always differ and stay below 0xC0, so each pixel encodes to one byte and the whole
  // file is 128 + 1200 + 1 + 768 = 2097 bytes.
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i % 13 + 1);
  std::vector<uint8_t> whole = pcx_bytes(40, 30, pixels, 0, 0, pal8);
  // Keeping 170 bytes leaves 42 pixels and 300 leaves 172. Dropping 769 removes just the marker
  // and palette, so the picture is complete. The last two lengths cut into the palette itself, and
  // for them only the final pixel is checked.
  for (size_t keep : {size_t{170}, size_t{300}, whole.size() - 769, whole.size() - 700, whole.size() - 1}) {
    SCOPED_TRACE(keep);
    GraphicsPlayer t;
    // The 9s are a sentinel: they must still be there when the file has no palette to offer.
    std::memset(t.p.palette.rgb, 9, 768);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(keep));
    int32_t code = load_map_image(t.p, std::move(cut));
    ASSERT_NE(code, 0);
    const uint8_t* px = grec::pixels(graphic_lookup(t.p, 0, code));
    EXPECT_EQ(px[pixels.size() - 1], keep >= whole.size() - 769 ? pixels.back() : 0);
    if (keep < whole.size() - 768) {
      EXPECT_EQ(t.p.palette.rgb[5], 9) << "no palette to adopt";
      EXPECT_FALSE(t.p.palette.adopted_from_file);
    }
  }
}

TEST(GraphicsPcx, UnacceptableHeadersAreError144) {
  uint8_t pal8[768] = {};
  std::vector<uint8_t> good = pcx_bytes(4, 4, std::vector<uint8_t>(16, 3), 0, 0, pal8);
  // Returns a copy of the good file with the bytes at `off` replaced, so each case differs from an
  // accepted file in one respect. The original has xmax = ymax = 3, so an xmin of 5 or a ymin of 9
  // turns the range round. Maxima of 0x7FFF claim 32768 x 32768 pixels, far more than runs of at
  // most 63 could produce from so few bytes.
  auto with = [&](int off, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    std::memcpy(&b[static_cast<size_t>(off)], bytes.data(), bytes.size());
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"4 bits per pixel", with(3, {4})},
      {"not run-length", with(2, {0})},
      {"three planes", with(65, {3})},
      {"xmax before xmin", with(4, {5, 0})},
      {"ymax before ymin", with(6, {9, 0})},
      {"lines narrower than the picture", with(66, {2, 0})},
      {"a picture its data could never fill", with(8, {0xFF, 0x7F, 0xFF, 0x7F})},
      {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsPlayer t;
    EXPECT_EQ(raised_error([&] { load_map_image(t.p, std::vector<uint8_t>(c.bytes)); }), 144);
  }
}

}  // namespace
}  // namespace ornqx::test
