// Joystick 0 through SDL's virtual devices: a plain joystick with a hat, one
// without (given up), and a game controller read by the same numbers.
#include <SDL.h>
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace ornqx {
namespace {

using testing::call;
using testing::make_player;

// Built-in numbers for call(), which pushes the arguments on the VM stack, runs the built-in and
// pops one result.
constexpr int kGetJoyButton = 70, kGetJoyPosition = 71;

// Attaches one virtual device for the test's length.
class VirtualDevice {
 public:
  // Each step needs the one before it: the subsystem must run before a device can be attached, and
  // attaching yields the index that opening takes. A failure leaves ok_ false and the later
  // members at their defaults.
  VirtualDevice(SDL_JoystickType type, int axes, int buttons, int hats) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    if (!ok_) return;
    index_ = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    ok_ = index_ >= 0;
    if (ok_) js_ = SDL_JoystickOpen(index_);
    ok_ = ok_ && js_;
  }
  // Undoes the constructor in reverse. The handle and index are tested one by one because setup
  // may have stopped halfway.
  ~VirtualDevice() {
    if (js_) SDL_JoystickClose(js_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  }
  bool ok() const { return ok_; }
  // The virtual device only stores the new value; readers see it after the update that follows.
  void axis(int a, int16_t v) {
    SDL_JoystickSetVirtualAxis(js_, a, v);
    update();
  }
  void button(int b, bool held) {
    SDL_JoystickSetVirtualButton(js_, b, held ? 1 : 0);
    update();
  }
  // Reads the device state now, as the event pump would.
  static void update() {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
  }

 private:
  bool ok_ = false;
  int index_ = -1;
  SDL_Joystick* js_ = nullptr;
};

TEST(InputJoystick, PlainJoystickWithAHat) {
  // Declared before the player, so the player is destroyed first, while the device is still
  // attached.
  VirtualDevice dev(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 3, 1);
  if (!dev.ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  auto p = make_player();
  init_joystick(*p);
  ASSERT_TRUE(p->input.joystick_device);
  EXPECT_EQ(p->vm.mem[global::joystick_on], 1);
  EXPECT_FALSE(p->input.joystick_device->is_controller());
  dev.axis(0, -250);
  dev.axis(1, 32767);
  dev.button(2, true);
  // Positions are the axis value divided by 100 and truncated toward zero: -250 gives -2, not -3,
  // and 32767 gives 327.
  EXPECT_EQ(call(*p, kGetJoyPosition, {0}), -2);
  EXPECT_EQ(call(*p, kGetJoyPosition, {1}), 327);
  EXPECT_EQ(call(*p, kGetJoyPosition, {3}), 0);  // it has two axes
  EXPECT_EQ(call(*p, kGetJoyButton, {2}), 1);
  EXPECT_EQ(call(*p, kGetJoyButton, {1}), 0);
  // The device has buttons 0 to 2. An index outside them reads as not pressed and raises no error.
  EXPECT_EQ(call(*p, kGetJoyButton, {3}), 0);
  EXPECT_EQ(call(*p, kGetJoyButton, {-1}), 0);
  p->vm.mem[global::joystick_on] = 0;  // the program may turn buttons off
  EXPECT_EQ(call(*p, kGetJoyButton, {2}), 0);
}

TEST(InputJoystick, JoystickWithoutAHatIsGivenUp) {
  VirtualDevice dev(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 2, 0);
  if (!dev.ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  auto p = make_player();
  init_joystick(*p);
  EXPECT_FALSE(p->input.joystick_device);
  // The flag stays 1 although no device is kept, so it does not tell whether positions can be
  // read.
  EXPECT_EQ(p->vm.mem[global::joystick_on], 1);
  // A joystick in use would read 200 here, so the 0 shows that the axis is ignored.
  dev.axis(0, 20000);
  EXPECT_EQ(call(*p, kGetJoyPosition, {0}), 0);
}

TEST(InputJoystick, GameControllerUsesItsButtonsAndSticks) {
  // With these counts each SDL axis and button constant is a valid index on the virtual device.
  VirtualDevice dev(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (!dev.ok()) GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
  auto p = make_player();
  init_joystick(*p);
  ASSERT_TRUE(p->input.joystick_device);
  if (!p->input.joystick_device->is_controller()) GTEST_SKIP() << "SDL gave the virtual controller no mapping";
  dev.axis(SDL_CONTROLLER_AXIS_RIGHTX, -1000);
  dev.button(SDL_CONTROLLER_BUTTON_B, true);
  // Position 2 is the right stick's X axis: -1000 / 100 is -10.
  EXPECT_EQ(call(*p, kGetJoyPosition, {2}), -10);
  EXPECT_EQ(call(*p, kGetJoyButton, {SDL_CONTROLLER_BUTTON_B}), 1);
  EXPECT_EQ(call(*p, kGetJoyButton, {SDL_CONTROLLER_BUTTON_A}), 0);
  EXPECT_EQ(call(*p, kGetJoyButton, {SDL_CONTROLLER_BUTTON_MAX}), 0);
}

TEST(InputJoystick, HeadlessPlayersUseNoJoystick) {
  // ok() is not asked: the player must end up without a joystick whether or not the device could
  // be attached.
  VirtualDevice dev(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 2, 1);
  auto p = make_player();
  // Must be set before init_joystick, which decides whether to take a device.
  static_cast<testing::FakePlatform&>(*p->platform).is_headless = true;
  init_joystick(*p);
  EXPECT_FALSE(p->input.joystick_device);
  EXPECT_EQ(p->vm.mem[global::joystick_on], 0);
}

}  // namespace
}  // namespace ornqx
