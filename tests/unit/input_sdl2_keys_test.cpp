// SDL2 key events into the player's own key codes and modifier bits.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/sdl2_keys.h"

namespace ornqx {
namespace {

struct KeyCase {
  const char* what;
  SDL_Keycode sym;
  SDL_Scancode physical;
  Key key;
  uint8_t hardware;
};

TEST(InputSdl2Keys, KeysAreNamedByWhatTheyType) {
  const KeyCase cases[] = {
      {"a on a US keyboard", SDLK_a, SDL_SCANCODE_A, Key::a, 30},
      {"a typed by the Q key (AZERTY)", SDLK_a, SDL_SCANCODE_Q, Key::a, 30},
      {"keypad 8", SDLK_KP_8, SDL_SCANCODE_KP_8, Key::kp_8, 72},
      {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, Key::rctrl, 29},
      {"=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, Key::equals, 13},
      {"F13 (no name of ours)", SDLK_F13, SDL_SCANCODE_F13, Key::other, SDL_SCANCODE_F13 & 0xFF},
      {"a character of another layout", 0xF1, SDL_SCANCODE_SEMICOLON, Key::other, SDL_SCANCODE_SEMICOLON},
  };
  for (const KeyCase& c : cases) {
    const KeyCode code = translate_sdl_key(c.sym, c.physical);
    EXPECT_EQ(code.key, c.key) << c.what;
    EXPECT_EQ(code.hardware, c.hardware) << c.what;
  }
}

// Names are read as SDL reads them, whether the player knows them itself
// (so that the default hot keys need no SDL) or asks SDL: every key the
// player names, in SDL's spelling and in lower case, and keys it has no
// name for.
TEST(InputSdl2Keys, KeyNamesReadAsSdlReadsThem) {
  std::vector<std::string> names = {"Pause", "pause", "F13", "Keypad #", "Return", "keypad enter", "P", "x",
                                    "!", "", "No Such Key"};
  for (int k = static_cast<int>(Key::none) + 1; k < static_cast<int>(Key::other); ++k) {
    char name[64];
    ASSERT_TRUE(key_name(static_cast<Key>(k), name, sizeof name)) << k;
    names.push_back(name);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(lower);
  }
  for (const std::string& name : names) {
    const SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
    // Key codes above the characters carry their physical key.
    const SDL_Scancode physical = (sym & ~0x1FF) == SDLK_SCANCODE_MASK ? static_cast<SDL_Scancode>(sym & 0x1FF)
                                                                        : SDL_GetScancodeFromKey(sym);
    const KeyCode want = sym == SDLK_UNKNOWN ? KeyCode{} : translate_sdl_key(sym, physical);
    const KeyCode got = key_from_name(name.c_str());
    EXPECT_EQ(got.key, want.key) << '"' << name << '"';
    EXPECT_EQ(got.hardware, want.hardware) << '"' << name << '"';
  }
}

TEST(InputSdl2Keys, ModifierBitsBecomeThePlayersOwn) {
  const struct {
    uint16_t sdl;
    uint32_t ours;
  } cases[] = {
      {KMOD_NONE, 0},
      {KMOD_LSHIFT, keymod::lshift},
      {KMOD_RSHIFT | KMOD_LCTRL, keymod::rshift | keymod::lctrl},
      {KMOD_RCTRL | KMOD_LALT | KMOD_RALT, keymod::rctrl | keymod::alt},
      {KMOD_NUM | KMOD_CAPS, keymod::num | keymod::caps},
      {KMOD_GUI | KMOD_MODE | KMOD_SCROLL, 0},  // modifiers the player does not read
  };
  for (const auto& c : cases) EXPECT_EQ(translate_sdl_mods(c.sdl), c.ours) << std::hex << c.sdl;
}

}  // namespace
}  // namespace ornqx
