// A joystick whose state is set by events rather than read from a device:
// replays take it from the recording's joystick events, and a recording
// session lets the game read it, set from the real device at each pump, so
// that the game sees exactly what the recording holds.
#pragma once
#include <cstdint>

#include "platform/joystick.h"

namespace ornqx {

class ScriptedJoystick final : public Joystick {
 public:
  // The buttons and axes it keeps; others read as 0.
  static constexpr int kButtons = 32, kAxes = 4;

  ScriptedJoystick(bool hat, bool controller) : hat_(hat), controller_(controller) {}
  bool has_hat() const override { return hat_; }
  bool is_controller() const override { return controller_; }
  int button(int b) const override { return b >= 0 && b < kButtons ? buttons_[b] : 0; }
  int axis(int a) const override { return a >= 0 && a < kAxes ? axes_[a] : 0; }

  void set_button(int b, bool held) {
    if (b >= 0 && b < kButtons) buttons_[b] = held ? 1 : 0;
  }
  void set_axis(int a, int32_t value) {
    if (a >= 0 && a < kAxes) axes_[a] = value < -32768 ? -32768 : value > 32767 ? 32767 : value;
  }

 private:
  bool hat_, controller_;
  uint8_t buttons_[kButtons] = {};
  int32_t axes_[kAxes] = {};
};

}  // namespace ornqx
