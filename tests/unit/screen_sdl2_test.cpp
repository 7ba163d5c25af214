// The SDL2 backend under SDL's dummy video driver: opening, presenting,
// palette changes, mode changes and the splash run through the real code
// (the dummy driver shows nothing and never reports full screen).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/settings.h"

namespace ornqx {
namespace {

TEST(ScreenSdl2, DummyDriverRunsTheWholeBackend) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (bool aspect : {false, true}) {
    Settings st;
    st.virtual_clock = true;
    st.aspect = aspect;
    auto platform = make_sdl2_platform(st);
    if (!platform) GTEST_SKIP() << "SDL's dummy video driver is not available";
    ASSERT_TRUE(platform->open_screen(320, 200, false));
    EXPECT_TRUE(platform->has_screen());
    std::vector<uint32_t> splash(320 * 200, 0x204080);
    platform->present_rgb(splash.data(), 320, 200);

    std::vector<uint8_t> pixels(320 * 200), pal(768);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 768; i++) pal[i] = static_cast<uint8_t>(i % 64);
    platform->present(pixels.data(), 320, 200, pal.data());
    EXPECT_EQ(platform->last_picture().pixels, pixels);
    pal[0] = 63;
    platform->set_palette(pal.data());
    EXPECT_EQ(platform->last_picture().palette6[0], 63);

    // A picture of the wrong size is not shown; a new mode takes the new size.
    std::vector<uint8_t> big(640 * 480, 7);
    platform->present(big.data(), 640, 480, pal.data());
    EXPECT_EQ(platform->last_picture().w, 320);
    ASSERT_TRUE(platform->open_screen(640, 480, false));
    platform->present(big.data(), 640, 480, pal.data());
    EXPECT_EQ(platform->last_picture().pixels, big);

    platform->warp_mouse(100, 100);
    platform->toggle_fullscreen();
    InputEvent ev;
    for (int i = 0; i < 100 && platform->poll_event(ev); i++) {
    }
    EXPECT_FALSE(platform->open_screen(0, 10, false)) << "no screen without a size";
  }
}

}  // namespace
}  // namespace ornqx
