// Save states in memory: a state loaded gives the game back exactly, and
// a payload damaged anywhere (inside a file that is otherwise sound, so
// that the sections' own checks are what stands) is refused with a reason
// and leaves the game exactly as it was, able to run on.
#include <gtest/gtest.h>

#include "boot_fixture.h"
#include "runtime/exit.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "state/state.h"

namespace ornqx {
namespace {

struct StateTest : ::testing::Test {
  Player p;
  void SetUp() override {
    testing::ImageSpec spec;
    spec.max_processes = 8;
    testing::boot(p, spec);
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
