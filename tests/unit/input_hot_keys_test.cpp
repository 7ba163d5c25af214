// The player's hot keys as events arrive: a one-shot key acts once per
// press, fast-forward lasts while its key is held, pause toggles (only with
// a window), focus loss pauses when asked, and bindings from the settings
// replace the defaults, keys and controller buttons alike.
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace ornqx {
namespace {

using testing::FakePlatform;
using testing::key_down;
using testing::key_event;
using testing::key_up;
using testing::make_player;
using testing::plain_event;

void feed(Player& p, std::initializer_list<InputEvent> events) {
  for (const InputEvent& ev : events) handle_event(p, ev);
}

TEST(HotKeys, AOneShotHotKeyActsOncePerPress) {
  auto p = make_player();
  feed(*p, {key_down("Left Ctrl", keymod::lctrl), key_down("Left Alt", keymod::lctrl | keymod::lalt),
            key_down("s", keymod::lctrl | keymod::lalt), key_event(EventKind::key_down, "s", keymod::lctrl | keymod::lalt, true)});
  EXPECT_TRUE(take_hot_key(*p, HotKey::png_snapshot));
  EXPECT_FALSE(take_hot_key(*p, HotKey::png_snapshot));  // the system's repeat is no new press
  EXPECT_FALSE(take_hot_key(*p, HotKey::snapshot));
  feed(*p, {key_down("s")});  // without its modifiers it is the game's key only
  EXPECT_FALSE(take_hot_key(*p, HotKey::png_snapshot));
}

TEST(HotKeys, FastForwardLastsWhileItsKeyIsHeld) {
  auto p = make_player();
  feed(*p, {key_down("Left Alt", keymod::lalt), key_down("F11", keymod::lalt)});
  EXPECT_TRUE(hot_key_held(*p, HotKey::fast_forward));
  feed(*p, {key_up("Left Alt")});  // letting go of the modifier first keeps it
  EXPECT_TRUE(hot_key_held(*p, HotKey::fast_forward));
  feed(*p, {key_up("F11")});
  EXPECT_FALSE(hot_key_held(*p, HotKey::fast_forward));
  feed(*p, {key_down("Left Alt", keymod::lalt), key_down("F11", keymod::lalt), plain_event(EventKind::focus_lost)});
  EXPECT_FALSE(hot_key_held(*p, HotKey::fast_forward));  // its key-up goes to another window
}

TEST(HotKeys, PauseTogglesWithAWindowOnly) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  feed(*p, {key_down("Pause")});
  EXPECT_TRUE(game_paused(*p));
  feed(*p, {key_up("Pause"), key_down("Pause")});
  EXPECT_FALSE(game_paused(*p));
  // Without a window input comes by frame, and a paused game counts none:
  // nothing could end the pause.
  fake->is_headless = true;
  feed(*p, {key_down("Pause"), key_down("Left Alt", keymod::lalt), key_down("F11", keymod::lalt)});
  EXPECT_FALSE(game_paused(*p));
  EXPECT_FALSE(hot_key_held(*p, HotKey::fast_forward));
}

TEST(HotKeys, LosingFocusPausesOnlyWhenAsked) {
  for (bool asked : {false, true}) {
    auto p = make_player();
    p->settings.pause_unfocused = asked;
    feed(*p, {plain_event(EventKind::focus_lost)});
    EXPECT_EQ(game_paused(*p), asked);
    feed(*p, {plain_event(EventKind::focus_gained)});
    EXPECT_FALSE(game_paused(*p));
  }
}

TEST(HotKeys, BindingsReplaceTheDefaultKeysAndAddButtons) {
  auto p = make_player();
  KeyBinding f8;
  ASSERT_TRUE(parse_key_binding("F8", f8));
  HotKeyBinding& quit = p->settings.hot_keys[static_cast<size_t>(HotKey::quit)];
  quit.keys = {f8};
  quit.buttons = {6};
  p->settings.hot_keys[static_cast<size_t>(HotKey::fast_forward)].buttons = {4};
  feed(*p, {key_down("Left Alt", keymod::lalt), key_down("x", keymod::lalt)});
  EXPECT_FALSE(p->start.alt_x);  // Alt+X is no longer bound
  feed(*p, {plain_event(EventKind::joy_button_down, 4)});
  EXPECT_TRUE(hot_key_held(*p, HotKey::fast_forward));
  feed(*p, {plain_event(EventKind::joy_button_up, 4)});
  EXPECT_FALSE(hot_key_held(*p, HotKey::fast_forward));
  feed(*p, {plain_event(EventKind::joy_button_down, 6)});
  EXPECT_TRUE(p->start.alt_x);
  p->start.alt_x = false;
  feed(*p, {key_down("F8")});
  EXPECT_TRUE(p->start.alt_x);
}

}  // namespace
}  // namespace ornqx
