// Save states in memory: a state loaded gives the game back exactly, and
// a payload damaged anywhere (inside a file that is otherwise sound, so
// that the sections' own checks are what stands) is refused with a reason
// and leaves the game exactly as it was, able to run on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "boot_fixture.h"
#include "runtime/exit.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "state/save_slots.h"
#include "state/state.h"

namespace ornqx {
namespace {

struct StateTest : ::testing::Test {
  Player p;
  void SetUp() override {
    testing::ImageSpec entry;
    entry.max_processes = 8;
    testing::boot(p, entry);
    for (int i = 0; i < 3; i++) mainloop(p);
  }
};

TEST_F(StateTest, ALoadedStateGivesTheGameBackAsItWas) {
  const std::vector<uint8_t> saved = save_state(p);
  const std::vector<uint8_t> then = state_payload(p);
  mainloop(p);
  mainloop(p);
  ASSERT_NE(state_payload(p), then);
  std::string error;
  ASSERT_TRUE(load_state(p, saved, error)) << error;
  EXPECT_EQ(state_payload(p), then);
  EXPECT_EQ(p.timing.frames, 3u);
}

TEST_F(StateTest, ADamagedPayloadIsRefusedAndChangesNothing) {
  const std::vector<uint8_t> payload = state_payload(p);
  mainloop(p);
  const std::vector<uint8_t> now = state_payload(p);
  const std::vector<uint8_t> now_file = state_file_of_payload(p, now);
  int refused = 0;
  const size_t step = payload.size() / 400 + 1;
  for (size_t at = 0; at < payload.size(); at += step) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<uint8_t> bad = payload;
      bad[at] ^= flip;
      std::string error;
      if (load_state(p, state_file_of_payload(p, bad), error)) {
        ASSERT_TRUE(load_state(p, now_file, error)) << error;
        continue;
      }
      refused++;
      EXPECT_NE(error.find("it is damaged ("), std::string::npos) << error;
      ASSERT_EQ(state_payload(p), now) << "byte " << at << " changed the game though its state was refused";
    }
  }
  EXPECT_GT(refused, 30);
  for (const size_t cut : {size_t{0}, size_t{3}, payload.size() / 2, payload.size() - 1}) {
    std::string error;
    EXPECT_FALSE(load_state(p, state_file_of_payload(p, std::span(payload).first(cut)), error)) << cut;
    EXPECT_EQ(state_payload(p), now);
  }
  std::vector<uint8_t> longer = payload;
  longer.push_back(0);
  std::string error;
  EXPECT_FALSE(load_state(p, state_file_of_payload(p, longer), error));
  EXPECT_EQ(error, "it is damaged (it has bytes after its last section)");
  EXPECT_NO_THROW(mainloop(p));
}

}  // namespace
}  // namespace ornqx

namespace ornqx {
namespace {

// The slot menu is drawn into the picture it is given, in the colours of
// that picture's palette nearest to black and white, the chosen slot's line
// inverted; the rest of the picture, and the game's screen, stay as they were.
TEST(SlotMenu, DrawsOverThePictureInItsNearestBlackAndWhite) {
  setenv("XDG_DATA_HOME", ::testing::TempDir().c_str(), 1);
  Player p;
  testing::boot(p);
  const std::vector<uint8_t> screen = p.screen.composition;
  uint8_t palette[768];
  for (int i = 0; i < 768; i++) palette[i] = 30;
  const uint8_t white = 7, black = 3, other = 5;
  for (int k = 0; k < 3; k++) palette[white * 3 + k] = 63, palette[black * 3 + k] = 0;
  const int w = 320, h = 200;
  std::vector<uint8_t> picture(w * h, other);
  draw_slot_menu(p, 2, picture.data(), w, h, palette);
  for (int at : {0, w - 1, (h - 1) * w, h * w - 1}) EXPECT_EQ(picture[at], other);
  std::set<uint8_t> used(picture.begin() + (h / 2) * w, picture.begin() + (h / 2 + 1) * w);
  EXPECT_EQ(used, (std::set<uint8_t>{other, white, black}));
  EXPECT_EQ(p.screen.composition, screen);
}

}  // namespace
}  // namespace ornqx
