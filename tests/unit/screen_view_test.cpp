// Where the picture sits in the window, the pointer mapping both ways, and
// the 8-bit to ARGB conversion every presented frame goes through.
#include <gtest/gtest.h>

#include <vector>

#include "platform/argb.h"
#include "platform/sdl2_view.h"

namespace ornqx {
namespace {

TEST(ScreenView, ViewRectangles) {
  struct Case {
    const char* what;
    int gw, gh, ow, oh;
    bool four_by_three;
    ViewRect want;
  };
  const Case cases[] = {
      {"exact factor 3", 320, 200, 960, 600, false, {0, 0, 960, 600}},
      {"wide window letterboxes left and right", 320, 200, 1000, 600, false, {20, 0, 960, 600}},
      {"tall window letterboxes top and bottom", 320, 200, 960, 700, false, {0, 50, 960, 600}},
      {"non-whole fit takes the lower factor", 320, 200, 900, 590, false, {130, 95, 640, 400}},
      {"window smaller than the game keeps factor 1", 320, 200, 200, 100, false, {-60, -50, 320, 200}},
      {"4:3 fills the height", 320, 200, 1600, 1200, true, {0, 0, 1600, 1200}},
      {"4:3 in a wide window", 320, 200, 1920, 1080, true, {240, 0, 1440, 1080}},
  };
  for (const Case& c : cases) {
    const ViewRect r = compute_view(c.gw, c.gh, c.ow, c.oh, c.four_by_three);
    EXPECT_EQ(r.x, c.want.x) << c.what;
    EXPECT_EQ(r.y, c.want.y) << c.what;
    EXPECT_EQ(r.w, c.want.w) << c.what;
    EXPECT_EQ(r.h, c.want.h) << c.what;
  }
}

TEST(ScreenView, PointerMapsBothWaysAndClampsInTheLetterbox) {
  for (bool four_by_three : {false, true}) {
    PointerMap m;
    m.game_w = 320;
    m.game_h = 200;
    m.view = compute_view(320, 200, 1000, 700, four_by_three);
    // A high-DPI window: two output pixels per window coordinate.
    m.out_per_window_x = m.out_per_window_y = 2.0f;
    for (int gy = 0; gy < 200; gy += 7)
      for (int gx = 0; gx < 320; gx += 5) {
        int wx, wy, bx, by;
        m.to_window(gx, gy, wx, wy);
        m.to_game(wx, wy, bx, by);
        ASSERT_EQ(bx, gx) << four_by_three;
        ASSERT_EQ(by, gy) << four_by_three;
      }
    int gx, gy;
    m.to_game(0, 0, gx, gy);  // in the letterbox or the corner
    EXPECT_EQ(gx, 0);
    EXPECT_EQ(gy, 0);
    m.to_game(499, 349, gx, gy);  // bottom right of the window
    EXPECT_EQ(gx, 319);
    EXPECT_EQ(gy, 199);
    m.to_game(-50, 100000, gx, gy);  // outside the window entirely
    EXPECT_EQ(gx, 0);
    EXPECT_EQ(gy, 199);
  }
}

TEST(ScreenView, ArgbConversionUsesComponentsTimesFour) {
  std::vector<uint8_t> pal(768);
  for (int i = 0; i < 256; i++) {
    pal[i * 3] = static_cast<uint8_t>(i % 64);
    pal[i * 3 + 1] = static_cast<uint8_t>((i / 4) % 64);
    pal[i * 3 + 2] = static_cast<uint8_t>(63 - i % 64);
  }
  uint32_t table[256];
  build_argb_table(pal.data(), table);
  EXPECT_EQ(table[63], 0xFF000000u | (63u * 4) << 16 | (15u * 4) << 8 | 0u);
  // Rows converted several pixels at a time: widths below, at and past a
  // group, with a tail, and a destination pitch wider than a row.
  for (const int w : {1, 8, 13, 21}) {
    const int h = 3, dst_pitch_px = w + 3;
    std::vector<uint8_t> src(w * h);
    for (int i = 0; i < w * h; i++) src[i] = static_cast<uint8_t>(i * 29);
    std::vector<uint32_t> dst(dst_pitch_px * h, 0x12345678u);
    indexed_to_argb(src.data(), w, dst.data(), dst_pitch_px * 4, w, h, table);
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) ASSERT_EQ(dst[y * dst_pitch_px + x], table[src[y * w + x]]) << w << " wide";
      for (int x = w; x < dst_pitch_px; x++) ASSERT_EQ(dst[y * dst_pitch_px + x], 0x12345678u) << "pitch padding";
    }
  }
}

}  // namespace
}  // namespace ornqx
