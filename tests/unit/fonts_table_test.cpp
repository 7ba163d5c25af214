// Font files: slots, metrics, lying character tables, and the reload that
// keeps a font's pixels matched to the screen palette.
#include <fstream>

#include "texts_fixture.h"

#include "render/palette.h"
#include "render/texts.h"

namespace ornqx::texts_test {
namespace {

using FontsTable = TextsTest;

void write_bytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST_F(FontsTable, SlotsAreReusedAndBadNumbersIgnored) {
  write_bytes("a.fnt", fnt_image({{'a', 5, 8, 0, 3}}));
  EXPECT_EQ(call(builtin::load_fnt, {str("a.fnt")}), 1);
  EXPECT_EQ(call(builtin::load_fnt, {str("a.fnt")}), 2);
  EXPECT_EQ(call(builtin::unload_fnt, {1}), 1);
  EXPECT_EQ(call(builtin::load_fnt, {str("a.fnt")}), 1);
  for (int32_t n : {0, 40, -1}) EXPECT_EQ(call(builtin::unload_fnt, {n}), n);
  EXPECT_NE(p.fonts.fonts[0], nullptr) << "the system font stays";
  for (int i = 3; i < kFontSlots; i++) ASSERT_EQ(call(builtin::load_fnt, {str("a.fnt")}), i);
  EXPECT_EQ(error_of(builtin::load_fnt, {str("a.fnt")}), 113);
}

TEST_F(FontsTable, FilesThatAreNoFontsAreRefused) {
  std::vector<uint8_t> good = fnt_image({{'a', 5, 8, 0, 3}});
  std::vector<uint8_t> bad_sig = good;
  bad_sig[1] = 'p';
  std::vector<uint8_t> short_file(good.begin(), good.begin() + kFntPixels - 1);
  write_bytes("sig.fnt", bad_sig);
  write_bytes("short.fnt", short_file);
  EXPECT_EQ(error_of(builtin::load_fnt, {str("missing.fnt")}), 114);
  EXPECT_EQ(error_of(builtin::load_fnt, {str("sig.fnt")}), 115);
  EXPECT_EQ(error_of(builtin::load_fnt, {str("short.fnt")}), 115);
  EXPECT_EQ(ignoring(115, builtin::load_fnt, {str("sig.fnt")}), 0);
  EXPECT_EQ(p.fonts.fonts[1], nullptr) << "the slot stays free";
}

TEST_F(FontsTable, Metrics) {
  // Heights 8 and 10 with tops 2 and 0: max_height 10. Widths 5 and 8:
  // average 6, spaces 3.
  int n = load_fnt_image(p, fnt_image({{'a', 5, 8, 2, 3}, {'b', 8, 10, 0, 4}}), "m.fnt");
  const FontInfo& f = p.fonts.f_i[n];
  EXPECT_EQ(f.max_height, 10);
  EXPECT_EQ(f.average_width, 6);
  EXPECT_EQ(f.space_width, 3);
  EXPECT_EQ(f.reserved, 0);
  EXPECT_STREQ(f.file_name, "m.fnt");
  // A character of width 0 (the space here) advances by space_width.
  EXPECT_EQ(text_width(p.fonts, n, "a b"), 5 + 3 + 8);
  // The system font: 6, 3, 0, 8.
  EXPECT_EQ(p.fonts.f_i[0].average_width, 6);
  EXPECT_EQ(p.fonts.f_i[0].space_width, 3);
  EXPECT_EQ(p.fonts.f_i[0].max_height, 8);
  EXPECT_EQ(text_width(p.fonts, 0, "abc d"), 30);
  // No character with a width: metrics 0.
  n = load_fnt_image(p, fnt_image({}), "empty.fnt");
  EXPECT_EQ(p.fonts.f_i[n].average_width, 0);
  EXPECT_EQ(p.fonts.f_i[n].max_height, 0);
}

TEST_F(FontsTable, LyingCharacterRecordsLoadOnlyWhatIsSafe) {
  std::vector<uint8_t> img = fnt_image({{'a', 4, 4, 0, 3}, {'b', 4, 4, 0, 4}, {'c', 4, 4, 0, 5},
                                        {'d', 4, 4, 0, 6}, {'e', 4, 4, 1, 7}});
  auto set = [&img](int code, int field, int32_t v) {
    std::memcpy(img.data() + kFntCharTable + 16 * code + 4 * field, &v, 4);
  };
  set('a', 3, static_cast<int32_t>(img.size()) - 8);  // pixels past the end
  set('b', 3, -100);                                  // negative offset
  set('c', 1, 0x40000000);                            // rows far past the file
  set('d', 2, -5);                                    // above the text line
  int n = load_fnt_image(p, std::move(img), "lie.fnt");
  ASSERT_EQ(n, 1);
  for (int c : {'a', 'b', 'c', 'd'}) EXPECT_EQ(p.fonts.glyphs[n][c].width, 0) << char(c);
  EXPECT_EQ(p.fonts.glyphs[n]['e'].width, 4);
  EXPECT_EQ(p.fonts.f_i[n].max_height, 5);
  // Writing them draws only the sound character.
  call(builtin::write, {n, 0, 0, 0, str("abcde")});
  paint_texts(p, 0);
  EXPECT_EQ(ink_box()[3], 4);
}

TEST_F(FontsTable, APaletteChangeReloadsTheFileOnceAndRemapsFromItsColours) {
  // The font's palette is the fixture's; the screen palette is greyscale.
  std::vector<uint8_t> img = fnt_image({{'a', 2, 2, 0, 200}});
  write_bytes("pal.fnt", img);
  for (int i = 0; i < 256; i++) std::memset(p.palette.rgb + 3 * i, i / 4, 3);
  auto crc = [](const uint8_t* pal) {
    uint32_t c = 0;
    for (int i = 0; i < 768; i++) c = (c + pal[i]) * 2u;
    return c;
  };
  p.palette.checksum = crc(p.palette.rgb);
  p.palette.forced = true;
  const int n = call(builtin::load_fnt, {str("pal.fnt")});
  ASSERT_EQ(n, 1);
  const uint8_t* pix = p.fonts.fonts[n] + img.size() - 4;
  const uint8_t first = pix[0];
  EXPECT_NE(first, 200) << "remapped to the screen palette at load";
  EXPECT_EQ(p.fonts.f_i[n].adapted_crc, p.palette.checksum);

  // A new screen palette: the next check reloads the file and maps colour
  // 200 of the file again, not the colour the first mapping gave.
  for (int i = 0; i < 256; i++) std::memset(p.palette.rgb + 3 * i, 63 - i / 4, 3);
  p.palette.checksum = crc(p.palette.rgb);
  const uint8_t want = find_color(p, img[8 + 600], img[8 + 601], img[8 + 602]);
  // Change the file on disk to prove when it is read: same length, the
  // character's colour 201 instead of 200.
  img[img.size() - 4] = 201;
  write_bytes("pal.fnt", img);
  adapt_font_to_palette(p, n);
  EXPECT_EQ(pix[1], want);
  EXPECT_EQ(pix[0], find_color(p, img[8 + 603], img[8 + 604], img[8 + 605])) << "read from the file";
  EXPECT_EQ(p.fonts.f_i[n].adapted_crc, p.palette.checksum);
  // Later checks do nothing until the palette changes again.
  fs::remove("pal.fnt");
  pix = p.fonts.fonts[n] + img.size() - 4;
  const uint8_t kept = pix[1];
  adapt_font_to_palette(p, n);
  EXPECT_EQ(pix[1], kept);
  // A file of another length is not taken: the colours stay.
  for (int i = 0; i < 256; i++) std::memset(p.palette.rgb + 3 * i, (i * 7) & 63, 3);
  p.palette.checksum = crc(p.palette.rgb);
  img.push_back(0);
  write_bytes("pal.fnt", img);
  adapt_font_to_palette(p, n);
  EXPECT_EQ(pix[1], kept);
}

}  // namespace
}  // namespace ornqx::texts_test
