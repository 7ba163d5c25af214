// Joystick 0, read on demand. A game controller (a pad whose layout the
// backend knows) numbers its buttons and sticks like a joystick's: buttons
// A, B, X, Y, Back, Guide, Start, the stick clicks, the shoulders and the
// pad; axes left x, left y, right x, right y.
#pragma once
#include <memory>

namespace ornqx {

class Joystick {
 public:
  virtual ~Joystick() = default;
  // A game controller's pad counts as a hat.
  virtual bool has_hat() const = 0;
  virtual bool is_controller() const = 0;
  // 1 while button b is held, else 0 (0 for buttons it lacks).
  virtual int button(int b) const = 0;
  // Axis a (-32768..32767), 0 for axes it lacks.
  virtual int axis(int a) const = 0;
};

// Opens the first joystick the system reports; null when there is none.
// Players without a window use none (their input comes from the script).
std::unique_ptr<Joystick> open_first_joystick();

}  // namespace ornqx
