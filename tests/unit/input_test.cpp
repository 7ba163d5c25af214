// The event pump: key table, `ascii`/`scan_code`/`shift_state` rules, key
// repeat, the pointer, quit requests and the input built-ins.
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace ornqx {
namespace {

using testing::call;
using testing::FakePlatform;
using testing::key_down;
using testing::key_event;
using testing::key_up;
using testing::make_player;
using testing::text_event;

// Built-in numbers for call(). kKey takes a PC scan code from 1 to 127 and returns whether that
// key is held.
constexpr int kKey = 1, kGetJoyButton = 70, kGetJoyPosition = 71;

// A frame start's input part: clear, then pump.
void frame_input(Player& p) {
  // Both are cleared first so that a value found after the pump comes from a press or repeat in
  // this frame. The shift state is not cleared: it carries over between frames.
  p.vm.mem[global::ascii] = 0;
  p.vm.mem[global::scan_code] = 0;
  poll_input(p);
}

struct ScanCase {
  const char* name;
  int scan_code;
};

TEST(InputKeys, KeysTranslateToPcScanCodes) {
  // Scan code 0 means the key has none, as for "=" or "Keypad 5". Several keys may share a code:
  // both Ctrl keys give 29, Return and Keypad Enter 28, PrintScreen and Keypad * 55.
  const ScanCase cases[] = {
      {"Escape", 1},     {"1", 2},        {"0", 11},          {"-", 12},           {"+", 13},
      {"=", 0},          {"Backspace", 14}, {"q", 16},        {"Return", 28},      {"Keypad Enter", 28},
      {"Left Ctrl", 29}, {"Right Ctrl", 29}, {"a", 30},       {"'", 40},           {"`", 41},
      {"Left Shift", 42}, {"\\", 43},      {"z", 44},          {".", 52},           {"Keypad /", 53},
      {"Right Shift", 54}, {"Keypad *", 55}, {"PrintScreen", 55}, {"Right Alt", 56}, {"Space", 57},
      {"CapsLock", 58},  {"F1", 59},       {"F10", 68},        {"Numlock", 69},     {"ScrollLock", 70},
      {"Home", 71},      {"Up", 72},       {"Keypad -", 74},   {"Right", 77},       {"Keypad +", 78},
      {"Delete", 83},    {"F12", 88},      {"Keypad 5", 0},    {"Keypad .", 0},     {"Left GUI", 0},
  };
  for (const auto& c : cases) {
    const Key key = key_from_name(c.name).key;
    // Key::none is an unknown name. Testing for it first keeps a misspelt name from passing as a
    // key whose scan code is 0.
    ASSERT_NE(key, Key::none) << c.name;
    EXPECT_EQ(pc_scan_code(key), c.scan_code) << c.name;
  }
  EXPECT_EQ(key_from_name("Nosuchkey").key, Key::none);
  EXPECT_EQ(pc_scan_code(Key::other), 0);
}

struct AsciiCase {
  const char* what;
  // Delivered in this order within a single frame; the expected values below are those left after
  // the last one.
  std::vector<InputEvent> events;
  int ascii, scan_code, shift_state;
};

TEST(InputKeys, AsciiScanCodeAndShiftState) {
  // Typed text decides ascii when it arrives. Without text, Return, Escape, Delete and Ctrl+C give
  // their control characters (13, 27, 127, 3), and the other keys here give a scan code: plain a
  // gives 30, and keypad 8 gives 72 although its scan_code is 0. The shift state adds up bits: 1
  // right Shift, 2 left Shift, 4 Ctrl, 8 Alt, 0x20 Num Lock, 0x40 Caps Lock, 0x80 Insert.
  const AsciiCase cases[] = {
      {"shift+a", {key_down("Left Shift", keymod::lshift), key_down("a", keymod::lshift), text_event('A')}, 65, 30, 2},
      {"a", {key_down("a"), text_event('a')}, 'a', 30, 0},
      {"a without text", {key_down("a")}, 30, 30, 0},
      {"enter", {key_down("Return")}, 13, 28, 0},
      {"escape", {key_down("Escape")}, 27, 1, 0},
      {"delete", {key_down("Delete")}, 127, 83, 0},
      {"ctrl+c", {key_down("Left Ctrl", keymod::lctrl), key_down("c", keymod::lctrl)}, 3, 46, 4},
      {"up arrow", {key_down("Up")}, 72, 72, 0},
      {"keypad 8", {key_down("Keypad 8")}, 72, 0, 0},
      {"right shift+alt", {key_down("Right Shift", keymod::rshift), key_down("Left Alt", keymod::rshift | keymod::lalt)},
       56, 56, 1 | 8},
      {"insert", {key_down("Insert")}, 82, 82, 0x80},
      {"caps lock on", {key_down("b", keymod::caps)}, 48, 48, 0x40},
      {"num lock on", {key_down("b", keymod::num)}, 48, 48, 0x20},
  };
  for (const auto& c : cases) {
    FakePlatform* fake;
    // A new player for each case, since held keys and the shift state would otherwise carry over.
    // It owns the platform; fake only points into it and is valid as long as p lives.
    auto p = make_player(&fake);
    for (const auto& ev : c.events) fake->events.push_back(ev);
    frame_input(*p);
    EXPECT_EQ(p->vm.mem[global::ascii], c.ascii) << c.what;
    EXPECT_EQ(p->vm.mem[global::scan_code], c.scan_code) << c.what;
    EXPECT_EQ(p->vm.mem[global::shift_state], c.shift_state) << c.what;
    // For keypad 8 this looks at entry 0, which the table marks for a key without a scan code.
    EXPECT_EQ(p->input.held_keys[c.scan_code], 1) << c.what;
  }
}

TEST(InputKeys, PressAndReleaseWithinOneFrame) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  fake->events = {key_down("a"), text_event('a'), key_up("a")};
  frame_input(*p);
  // The built-in reports the held state at the time of the call, so a key pressed and released
  // within the frame reads 0, while scan_code and ascii still tell of the press.
  EXPECT_EQ(call(*p, kKey, {30}), 0);
  EXPECT_EQ(p->vm.mem[global::scan_code], 30);
  EXPECT_EQ(p->vm.mem[global::ascii], 'a');
  frame_input(*p);
  EXPECT_EQ(p->vm.mem[global::scan_code], 0);
  EXPECT_EQ(p->vm.mem[global::ascii], 0);
}

TEST(InputKeys, ReleaseRecomputesShiftStateFromModifiers) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  fake->events = {key_down("Insert"), key_down("Left Shift", keymod::lshift), key_down("a", keymod::lshift)};
  frame_input(*p);
  // Insert's 0x80 plus the left Shift's 2.
  EXPECT_EQ(p->vm.mem[global::shift_state], 0x82);
  fake->events = {key_up("a", keymod::lshift)};
  frame_input(*p);
  // A release rebuilds the state from the modifiers that come with the event, here only left
  // Shift. Insert's bit is lost, although Insert itself was never released.
  EXPECT_EQ(p->vm.mem[global::shift_state], 2);
  EXPECT_EQ(call(*p, kKey, {42}), 1);
  fake->events = {key_up("Left Shift")};
  frame_input(*p);
  EXPECT_EQ(p->vm.mem[global::shift_state], 0);
  EXPECT_EQ(call(*p, kKey, {42}), 0);
}

TEST(InputQuit, AltXCtrlEscAndTheWindowClose) {
  {
    FakePlatform* fake;
    auto p = make_player(&fake);
    fake->events = {key_down("Left Alt", keymod::lalt), key_down("x", keymod::lalt)};
    frame_input(*p);
    EXPECT_TRUE(quit_requested(*p));
  }
  {
    FakePlatform* fake;
    auto p = make_player(&fake);
    fake->events = {key_down("Left Ctrl", keymod::lctrl), key_down("Escape", keymod::lctrl)};
    frame_input(*p);
    // Ctrl+Esc asks for the end without setting alt_x. The request holds only while the keys are
    // down, so releasing Escape withdraws it.
    EXPECT_FALSE(p->start.alt_x);
    EXPECT_TRUE(quit_requested(*p));
    fake->events = {key_up("Escape", keymod::lctrl)};
    frame_input(*p);
    EXPECT_FALSE(quit_requested(*p));
  }
  {
    FakePlatform* fake;
    auto p = make_player(&fake);
    InputEvent close;
    close.kind = EventKind::quit;
    fake->events = {close};
    frame_input(*p);
    EXPECT_TRUE(quit_requested(*p));
  }
}

TEST(InputKeys, HeldKeyRepeatsAfterTheDelay) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  fake->now = 1000;
  fake->events = {key_down("a"), text_event('a')};
  frame_input(*p);
  // The system's own repeats are dropped; the player makes its own.
  struct Step {
    uint32_t at;
    int scan_code;
  };
  // The press is at 1000 and the first repeat is due 250 ms later: nothing at 1249, a repeat at
  // 1250. After that at least 30 ms must pass: 1260 is too early, 1280 is just in time. The gap up
  // to 1400 gives one repeat and no more: nothing is left to catch up on at 1401.
  const Step steps[] = {{1100, 0}, {1249, 0}, {1250, 30}, {1260, 0}, {1280, 30}, {1400, 30}, {1401, 0}};
  for (const auto& s : steps) {
    fake->now = s.at;
    // The system's repeat arrives at every step, so a scan code at 1100 or 1260 would mean that it
    // was let through.
    fake->events = {key_event(EventKind::key_down, "a", 0, true), text_event('a')};
    frame_input(*p);
    EXPECT_EQ(p->vm.mem[global::scan_code], s.scan_code) << "at " << s.at;
    // The text typed by the system's repeat is dropped with it.
    EXPECT_EQ(p->vm.mem[global::ascii], s.scan_code ? 'a' : 0) << "at " << s.at;
  }
  // The release ends the repeat: at 2000, long after another would have been due, nothing comes.
  fake->events = {key_up("a")};
  frame_input(*p);
  fake->now = 2000;
  frame_input(*p);
  EXPECT_EQ(p->vm.mem[global::scan_code], 0);
}

TEST(InputKeys, ModifiersDoNotRepeatAndDoNotStopARepeat) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  fake->events = {key_down("Left Shift", keymod::lshift)};
  frame_input(*p);
  // A full second is well past the repeat delay, so the 0 below shows that a held Shift never
  // starts a repeat.
  fake->now = 1000;
  frame_input(*p);
  EXPECT_EQ(p->vm.mem[global::scan_code], 0);
  fake->events = {key_down("b", keymod::lshift), text_event('B')};
  frame_input(*p);
  // A later press of Ctrl leaves b as the repeating key. Its delay still counts from its own press
  // at 1000, so it is due at 1250.
  fake->events = {key_down("Left Ctrl", keymod::lshift | keymod::lctrl)};
  frame_input(*p);
  fake->now = 1250;
  frame_input(*p);
  EXPECT_EQ(p->vm.mem[global::scan_code], 48);
  // The repeat brings back the character typed with the original press, even though Ctrl is now
  // held.
  EXPECT_EQ(p->vm.mem[global::ascii], 'B');
}

TEST(InputMouse, MotionAndButtons) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  InputEvent move;
  move.kind = EventKind::mouse_move;
  move.x = 17;
  move.y = 23;
  fake->events.push_back(move);
  // Buttons 1, 2 and 3 are left, middle and right. Button 4 has no field of its own.
  for (int b : {1, 2, 3, 4}) {
    InputEvent ev;
    ev.kind = EventKind::button_down;
    ev.which = b;
    fake->events.push_back(ev);
  }
  InputEvent release;
  release.kind = EventKind::button_up;
  // The middle button goes down and up within the same frame and must end as 0: the fields hold
  // the latest state and keep no trace of a short click.
  release.which = 2;
  fake->events.push_back(release);
  frame_input(*p);
  const int32_t* mouse = p->vm.mem + global::mouse;
  EXPECT_EQ(mouse[global::mouse_field::x], 17);
  EXPECT_EQ(mouse[global::mouse_field::y], 23);
  EXPECT_EQ(mouse[global::mouse_field::left], 1);
  EXPECT_EQ(mouse[global::mouse_field::middle], 0);
  EXPECT_EQ(mouse[global::mouse_field::right], 1);
  EXPECT_EQ(mouse[global::mouse_field::flags], 0);  // button 4 changes nothing
}

TEST(InputMouse, PointerIsClampedToTheScreenAndMovedThere) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  int32_t* mouse = p->vm.mem + global::mouse;
  struct Case {
    int32_t x, y, cx, cy;
    bool warped;
  };
  // The last valid point is (319, 199). The first two cases each have a coordinate outside and are
  // moved to the nearest edge; the third is inside, so the system pointer must be left alone.
  const Case cases[] = {{5000, 10, 319, 10, true}, {-3, 250, 0, 199, true}, {160, 100, 160, 100, false}};
  for (const auto& c : cases) {
    // The fake platform keeps each warp it is given, so the list must be emptied for the count to
    // cover this case only.
    fake->warps.clear();
    mouse[global::mouse_field::x] = c.x;
    mouse[global::mouse_field::y] = c.y;
    read_mouse(*p);
    EXPECT_EQ(mouse[global::mouse_field::x], c.cx);
    EXPECT_EQ(mouse[global::mouse_field::y], c.cy);
    // Stops the test when the count is wrong, because the next check reads the first element.
    ASSERT_EQ(fake->warps.size(), c.warped ? 1u : 0u) << c.x << "," << c.y;
    if (c.warped) {
      EXPECT_EQ(fake->warps[0], std::make_pair(static_cast<int>(c.cx), static_cast<int>(c.cy)));
    }
  }
}

TEST(InputMouse, ProgramWritesMoveTheSystemPointerAtFrameEnd) {
  FakePlatform* fake;
  auto p = make_player(&fake);
  int32_t* mouse = p->vm.mem + global::mouse;
  mouse[global::mouse_field::x] = 40;
  mouse[global::mouse_field::y] = 50;
  // Makes (40, 50) the position the player takes as current. set_mouse then finds nothing changed
  // and does not move the pointer.
  read_mouse(*p);
  set_mouse(*p);
  EXPECT_TRUE(fake->warps.empty());
  mouse[global::mouse_field::x] = 41;
  set_mouse(*p);
  // Changing one coordinate is enough, and the warp carries both: the new x 41 with the old y 50.
  ASSERT_EQ(fake->warps.size(), 1u);
  EXPECT_EQ(fake->warps[0], std::make_pair(41, 50));
  // Past the edge: the system pointer stops at the edge at once.
  mouse[global::mouse_field::x] = -3;
  mouse[global::mouse_field::y] = 7000;
  set_mouse(*p);
  ASSERT_EQ(fake->warps.size(), 2u);
  // Only the position sent to the platform is clamped: (-3, 7000) goes out as (0, 199).
  EXPECT_EQ(fake->warps[1], std::make_pair(0, 199));
  EXPECT_EQ(mouse[global::mouse_field::x], -3);  // the program's values stay until the next frame start
}

TEST(InputBuiltins, KeyAndJoystickArguments) {
  auto p = make_player();
  p->input.held_keys[127] = 1;
  // 127 is the highest scan code the built-in accepts; 0 and 128, just outside the range, end the
  // player with an exception.
  EXPECT_EQ(call(*p, kKey, {127}), 1);
  EXPECT_EQ(call(*p, kKey, {1}), 0);
  EXPECT_THROW(call(*p, kKey, {0}), PlayerExit);
  EXPECT_THROW(call(*p, kKey, {128}), PlayerExit);
  // Positions are numbered 0 to 3, so 4 and -1 are the nearest bad arguments.
  EXPECT_THROW(call(*p, kGetJoyPosition, {4}), PlayerExit);
  EXPECT_THROW(call(*p, kGetJoyPosition, {-1}), PlayerExit);
  p->errors.ignore_errors = true;
  // The calls that threw had pushed their argument and never reached the pop in call(), so the
  // stack is reset before going on.
  p->vm.sp = 0;
  // With errors ignored, the same kind of bad argument gives 0 instead of an exception.
  EXPECT_EQ(call(*p, kKey, {-5}), 0);
  EXPECT_EQ(call(*p, kGetJoyPosition, {4}), 0);
  // No joystick: everything reads as idle.
  EXPECT_EQ(call(*p, kGetJoyPosition, {0}), 0);
  EXPECT_EQ(call(*p, kGetJoyButton, {0}), 0);
  // Unlike a position, a button number out of range is no error; it was accepted in the same way
  // with a joystick attached.
  EXPECT_EQ(call(*p, kGetJoyButton, {-7}), 0);
}

TEST(InputKeys, KeyHeldReadsTheTableSafely) {
  auto p = make_player();
  p->input.held_keys[29] = 1;
  EXPECT_TRUE(key_held(*p, 29));
  EXPECT_FALSE(key_held(*p, 30));
  // Codes outside the table are answered with false, where the built-in raises an error for them.
  // Callers need not check the range first.
  EXPECT_FALSE(key_held(*p, -1));
  EXPECT_FALSE(key_held(*p, 128));
}

}  // namespace
}  // namespace ornqx
