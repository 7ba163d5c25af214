// The text table and the text layer: slot rules, placement, clipping,
// live integers and the demo notice.
#include "texts_fixture.h"

#include "render/texts.h"
#include "runtime/texts_block.h"

namespace ornqx::texts_test {
namespace {

using TextsLayer = TextsTest;

TEST_F(TextsLayer, SlotsFillInOrderAndTheLastOneFails) {
  const int32_t s = str("x");
  for (int i = 1; i <= 255; i++) ASSERT_EQ(call(builtin::write, {0, i, 0, 0, s}), i);
  EXPECT_EQ(error_of(builtin::write, {0, 300, 0, 0, s}), 118);
  EXPECT_EQ(ignoring(118, builtin::write, {0, 300, 0, 0, s}), 0);
  // Freeing a slot makes it the next one given out.
  call(builtin::delete_text, {118});
  EXPECT_EQ(call(builtin::write, {0, 301, 0, 0, s}), 118);
}

TEST_F(TextsLayer, ATextAtTheSamePlaceReplacesSlotTwoButNeverSlotOne) {
  const int32_t a = str("a"), b = str("b"), c = str("c");
  EXPECT_EQ(call(builtin::write, {0, 10, 20, 4, a}), 1);
  // Only slot 1 in use, at the same place: slot 1 is not compared.
  EXPECT_EQ(call(builtin::write, {0, 10, 20, 4, b}), 2);
  // Slots 1 and 2 in use, slot 2 at the same place: it is replaced.
  EXPECT_EQ(call(builtin::write, {0, 10, 20, 4, c}), 2);
  EXPECT_EQ(p.texts.entries[2].address, c);
  // Another alignment is another place.
  EXPECT_EQ(call(builtin::write, {0, 10, 20, 3, c}), 3);
}

TEST_F(TextsLayer, BadArgumentsFallBackOrFail) {
  const int32_t s = str("x");
  EXPECT_EQ(error_of(builtin::write, {40, 0, 0, 0, s}), 116);
  EXPECT_EQ(ignoring(116, builtin::write, {5, 0, 0, 0, s}), 1);  // an empty font slot
  EXPECT_EQ(p.texts.entries[1].font, p.fonts.fonts[0]);
  EXPECT_EQ(error_of(builtin::write, {0, 1, 1, 9, s}), 117);
  EXPECT_EQ(ignoring(117, builtin::write_int, {0, 2, 2, -1, s}), 2);
  EXPECT_EQ(p.texts.entries[2].alignment, 0);
  for (int32_t slot : {0, 256, -1}) EXPECT_EQ(error_of(builtin::move_text, {slot, 1, 1}), 119);
  for (int32_t slot : {256, -3}) EXPECT_EQ(error_of(builtin::delete_text, {slot}), 119);
  EXPECT_EQ(call(builtin::move_text, {1, 7, 8}), 1);
  EXPECT_EQ(p.texts.entries[1].x, 7);
  EXPECT_EQ(p.texts.entries[1].y, 8);
}

TEST_F(TextsLayer, AlignmentPlacesTheBoxWithTheSystemFont) {
  // Five characters of the 6 x 8 system font: a box 30 x 8.
  struct Case {
    int32_t alignment, x0, y0;
  };
  const Case cases[] = {{0, 100, 50}, {1, 85, 50}, {2, 70, 50}, {3, 100, 46}, {4, 85, 46},
                        {5, 70, 46},  {6, 100, 42}, {7, 85, 42}, {8, 70, 42}};
  const int32_t s = str("HELLO");
  for (const Case& c : cases) {
    init_texts(p);
    clear_screen();
    call(builtin::write, {0, 100, 50, c.alignment, s});
    paint_texts(p, 0);
    const TextEntry& t = p.texts.entries[1];
    EXPECT_EQ(t.box_x, c.x0) << c.alignment;
    EXPECT_EQ(t.box_y, c.y0) << c.alignment;
    EXPECT_EQ(t.box_w, 30);
    EXPECT_EQ(t.box_h, 8);
    auto ink = ink_box();
    EXPECT_GE(ink[0], c.x0);
    EXPECT_GE(ink[1], c.y0);
    EXPECT_LE(ink[2], c.x0 + 29);
    EXPECT_LE(ink[3], c.y0 + 7);
    EXPECT_LE(ink[0], ink[2]) << "something is drawn";
  }
}

class TextsClipping : public TextsTest {
 protected:
  int font = 0;
  void SetUp() override {
    TextsTest::SetUp();
    // 'A' a solid 4 x 8 block of colour 9, 'B' of colour 10.
    font = load_fnt_image(p, fnt_image({{'A', 4, 8, 0, 9}, {'B', 4, 8, 0, 10}}), "clip.fnt");
    ASSERT_EQ(font, 1);
  }
  int count(uint8_t colour) {
    return static_cast<int>(std::count(p.screen.composition.begin(), p.screen.composition.end(), colour));
  }
};

TEST_F(TextsClipping, TheVerticalCut) {
  const int32_t s = str("AB");
  call(builtin::write, {font, 10, -8, 0, s});
  paint_texts(p, 0);
  EXPECT_EQ(p.texts.entries[1].box_w, 0) << "wholly above the screen";
  EXPECT_EQ(count(9) + count(10), 0);
  call(builtin::move_text, {1, 10, -7});
  paint_texts(p, 0);
  EXPECT_EQ(p.texts.entries[1].box_w, 8);
  EXPECT_EQ(count(9), 4);  // one row left of each glyph
  EXPECT_EQ(count(10), 4);
  EXPECT_EQ(px(10, 0), 9);
  EXPECT_EQ(px(14, 0), 10);
  clear_screen();
  call(builtin::move_text, {1, 10, 196});  // cut at the bottom
  paint_texts(p, 0);
  EXPECT_EQ(count(9), 16);
  call(builtin::move_text, {1, 10, 200});
  clear_screen();
  paint_texts(p, 0);
  EXPECT_EQ(count(9), 0);
}

TEST_F(TextsClipping, TheSidesCutCharactersPartly) {
  // 82 characters, 328 pixels: wider than the screen.
  std::string wide;
  for (int i = 0; i < 82; i++) wide += i % 2 ? 'B' : 'A';
  call(builtin::write, {font, 0, 0, 0, str(wide)});
  paint_texts(p, 0);
  EXPECT_EQ(count(9) + count(10), 320 * 8);
  EXPECT_EQ(p.texts.entries[1].box_w, 328);
  clear_screen();
  call(builtin::move_text, {1, -2, 0});  // the first glyph crosses the left edge
  paint_texts(p, 0);
  EXPECT_EQ(px(0, 0), 9);
  EXPECT_EQ(px(1, 0), 9);
  EXPECT_EQ(px(2, 0), 10);
  clear_screen();
  call(builtin::move_text, {1, 318, 0});  // cut at the right edge
  paint_texts(p, 0);
  EXPECT_EQ(count(9), 16);
  EXPECT_EQ(count(10), 0);
  clear_screen();
  call(builtin::move_text, {1, -2, -3});  // both cuts at once
  paint_texts(p, 0);
  EXPECT_EQ(count(9) + count(10), 320 * 5);
}

TEST_F(TextsClipping, IntegerTextsShowTheLiveValue) {
  // Digits: glyph '4' colour 4, '5' colour 5, '-' colour 7, each 3 x 8.
  unload_fnt(p, font);
  font = load_fnt_image(p, fnt_image({{'4', 3, 8, 0, 4}, {'5', 3, 8, 0, 5}, {'-', 3, 8, 0, 7},
                                      {'1', 3, 8, 0, 1}}),
                        "digits.fnt");
  const int32_t var = 0x9000;
  p.vm.mem[var] = -45;
  call(builtin::write_int, {font, 0, 0, 0, var});
  paint_texts(p, 0);
  EXPECT_EQ(px(0, 0), 7);
  EXPECT_EQ(px(3, 0), 4);
  EXPECT_EQ(px(6, 0), 5);
  EXPECT_EQ(p.texts.entries[1].box_w, 9);
  p.vm.mem[var] = 1;
  clear_screen();
  paint_texts(p, 0);
  EXPECT_EQ(px(0, 0), 1);
  EXPECT_EQ(px(3, 0), 0);
  EXPECT_EQ(p.texts.entries[1].box_w, 3);
  // A variable outside mem, or a string address outside it, shows nothing.
  call(builtin::write_int, {font, 0, 20, 0, -5});
  call(builtin::write, {font, 0, 40, 0, 0x7FFFFFF0});
  clear_screen();
  paint_texts(p, 0);
  EXPECT_EQ(p.texts.entries[2].box_w, 0);
  EXPECT_EQ(p.texts.entries[3].box_w, 0);
}

TEST_F(TextsClipping, UnloadedFontsAreSkippedAndDeleteAllSparesTheNotice) {
  call(builtin::write, {font, 0, 0, 0, str("A")});
  unload_fnt(p, font);
  paint_texts(p, 0);
  EXPECT_TRUE(p.texts.entries[1].in_use());
  EXPECT_EQ(count(9), 0);

  p.start.demo = true;
  setup_demo_text(p);
  call(builtin::write, {0, 0, 0, 0, str("x")});
  call(builtin::delete_text, {0});
  EXPECT_FALSE(texts_in_use(p));
  EXPECT_TRUE(p.texts.entries[kDemoText].in_use());
}

TEST_F(TextsLayer, TheDemoNoticeBlinksAtTheCentre) {
  p.start.demo = true;
  setup_demo_text(p);
  const int64_t w = text_width(p.fonts, 0, demo_notice_text(p));
  p.timing.clock = 0;
  paint_texts(p, kDemoText);
  const TextEntry& t = p.texts.entries[kDemoText];
  EXPECT_EQ(t.box_x, 160 - (w >> 1));
  EXPECT_EQ(t.box_y, 96);
  EXPECT_NE(ink_box()[2], -1);
  clear_screen();
  p.timing.clock = 64;
  paint_texts(p, kDemoText);
  EXPECT_EQ(ink_box()[2], -1) << "hidden while bit 6 of the clock is set";
  // Painting the program's texts never paints the notice.
  p.timing.clock = 0;
  paint_texts(p, 0);
  EXPECT_EQ(ink_box()[2], -1);
}

TEST_F(TextsLayer, TheDemoNoticeTakesMessage91WhenThePlayerCarriesIt) {
  EXPECT_EQ(demo_notice_text(p), "DEMO VERSION");
  const std::string block = "90 \"other\" \"Register the full game\"";
  adopt_texts_block(p.files.program_texts, std::vector<char>(block.begin(), block.end()));
  EXPECT_EQ(demo_notice_text(p), "Register the full game");
}

}  // namespace
}  // namespace ornqx::texts_test
