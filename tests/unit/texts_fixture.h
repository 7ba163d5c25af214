// Shared fixture of the font, text and drawing tests: a fresh player with a
// small memory image, the system font, a 320 x 200 screen and a private
// working directory; and a builder of FNT font images.
#pragma once
#include "builtin_calls_fixture.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "graphics/fonts.h"
#include "runtime/builtin.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "player_folder_fixture.h"

namespace ornqx::texts_test {

namespace fs = std::filesystem;

// One character of a test font: its cell and the colour it is filled with.
struct TestGlyph {
  int code, width, height, top;
  uint8_t colour;
};

// An FNT image holding the given characters (each a solid block of its
// colour) and a palette whose colour i is (i & 63, i >> 2 & 63, 63 - (i & 63)).
inline std::vector<uint8_t> fnt_image(const std::vector<TestGlyph>& glyphs) {
  std::vector<uint8_t> img(kFntPixels, 0);
  const uint8_t sig[8] = {'f', 'n', 't', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
  std::memcpy(img.data(), sig, 8);
  for (int i = 0; i < 256; i++) {
    img[8 + 3 * i] = i & 63;
    img[9 + 3 * i] = (i >> 2) & 63;
    img[10 + 3 * i] = 63 - (i & 63);
  }
  for (const TestGlyph& g : glyphs) {
    const int32_t rec[4] = {g.width, g.height, g.top, static_cast<int32_t>(img.size())};
    std::memcpy(img.data() + kFntCharTable + 16 * g.code, rec, 16);
    img.insert(img.end(), static_cast<size_t>(g.width) * g.height, g.colour);
  }
  return img;
}

class TextsTest : public ornqx_test::PlayerInFolderTest {
 protected:
  void SetUp() override {
    PlayerInFolderTest::SetUp();
    if (HasFatalFailure()) return;
    alloc_screen_buffers(p);
    init_regions(p);
    init_fonts(p);
    system_font(p);
    init_texts(p);
    init_drawings(p);
  }

  uint8_t& px(int x, int y) { return p.screen.composition[static_cast<size_t>(y) * p.screen.width + x]; }
  void clear_screen() { std::fill(p.screen.composition.begin(), p.screen.composition.end(), 0); }
  // The bounding box of the non-zero pixels: x0, y0, x1, y1 (inclusive), or
  // x1 < x0 when the screen is empty.
  std::array<int, 4> ink_box() {
    std::array<int, 4> b{p.screen.width, p.screen.height, -1, -1};
    for (int y = 0; y < p.screen.height; y++)
      for (int x = 0; x < p.screen.width; x++)
        if (px(x, y)) {
          b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
          b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
        }
    return b;
  }
};

}  // namespace ornqx::texts_test
