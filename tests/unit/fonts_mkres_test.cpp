// The font maker: TrueType rendering, picture sheets and the FNT writer,
// checked through the player's own font loader.
#include <filesystem>

#include "texts_fixture.h"

#include "fnt.h"
#include "render/texts.h"

namespace ornqx::texts_test {
namespace {

using FontsMkres = TextsTest;

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(FontsMkres, TrueTypeFontsBecomeFontsThePlayerDraws) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core not installed";
  mkres::Font font;
  std::string error;
  ASSERT_TRUE(mkres::render_ttf_font(kDejaVu, 12, 77, 32, 255, font, error)) << error;
  EXPECT_GT(font[' '].width, 0) << "the space keeps its advance";
  EXPECT_EQ(font[' '].height, 0);
  // Codes are the game's code page's: 0x82 is 'é', 0xDB the full block (as
  // high as the font's line), as the assembler stores them in texts.
  EXPECT_GT(font[0x82].width, 0) << "letters of the code page";
  ASSERT_GT(font[0xDB].width, 0) << "block characters of the code page";
  EXPECT_GT(font[0xDB].height, font['e'].height);
  EXPECT_EQ(font[0x82].width, font['e'].width) << "'é' is drawn as an e with its accent";
  const int n = load_fnt_image(p, mkres::fnt_bytes(font, mkres::test_palette()), "dv.fnt");
  ASSERT_EQ(n, 1);
  const FontInfo& f = p.fonts.f_i[n];
  EXPECT_GE(f.max_height, 10);
  EXPECT_LE(f.max_height, 16);
  for (int c = 'A'; c <= 'Z'; c++) ASSERT_GT(p.fonts.glyphs[n][c].width, 0) << char(c);
  // Only the ink colour is drawn; capitals share their top row.
  call(builtin::write, {n, 10, 10, 0, str("Tl")});
  paint_texts(p, 0);
  int ink = 0;
  for (uint8_t v : p.screen.composition) {
    if (v) {
      ASSERT_EQ(v, 77);
      ink++;
    }
  }
  EXPECT_GT(ink, 10);
  EXPECT_EQ(p.fonts.glyphs[n]['T'].top, p.fonts.glyphs[n]['H'].top);
  EXPECT_GT(p.fonts.glyphs[n]['a'].top, p.fonts.glyphs[n]['H'].top) << "lower case sits lower";
}

TEST_F(FontsMkres, SheetsAndFilesRoundTrip) {
  mkres::Font font;
  font['A'] = {3, 2, 1, {1, 0, 2, 0, 3, 0}};
  font['b'] = {2, 3, 0, {4, 4, 0, 4, 4, 4}};
  const mkres::Graphic sheet = mkres::grid_from_font(font);
  EXPECT_EQ(sheet.width, 16 * 3);
  EXPECT_EQ(sheet.height, 16 * 3);
  mkres::Font back;
  std::string error;
  ASSERT_TRUE(mkres::font_from_grid(sheet, 0, back, error)) << error;
  for (int c : {'A', 'b'}) {
    EXPECT_EQ(back[c].width, font[c].width);
    EXPECT_EQ(back[c].height, font[c].height);
    EXPECT_EQ(back[c].top, font[c].top);
    EXPECT_EQ(back[c].pixels, font[c].pixels);
  }
  ASSERT_TRUE(mkres::font_from_grid(sheet, 2, back, error));
  EXPECT_EQ(back['A'].width, 5) << "blank columns after the ink";
  EXPECT_EQ(back[' '].width, 0);

  mkres::Palette pal = mkres::test_palette(), pal2;
  const std::vector<uint8_t> bytes = mkres::fnt_bytes(font, pal);
  mkres::Font parsed;
  ASSERT_TRUE(mkres::parse_fnt(bytes, parsed, pal2, error)) << error;
  EXPECT_EQ(pal2, pal);
  EXPECT_EQ(parsed['b'].pixels, font['b'].pixels);
  const int n = load_fnt_image(p, std::vector<uint8_t>(bytes), "rt.fnt");
  EXPECT_EQ(p.fonts.f_i[n].max_height, 3);
  EXPECT_EQ(p.fonts.f_i[n].average_width, 2);
  // A sheet whose sides are not multiples of 16 is refused.
  mkres::Graphic odd;
  odd.width = 20;
  odd.height = 32;
  odd.pixels.assign(640, 0);
  EXPECT_FALSE(mkres::font_from_grid(odd, 0, back, error));
}

}  // namespace
}  // namespace ornqx::texts_test
