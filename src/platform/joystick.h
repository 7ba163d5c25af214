// Joystick 0 through SDL2: a game controller when SDL knows its layout
// (its buttons and sticks numbered like a joystick's: buttons A, B, X, Y,
// Back, Guide, Start, the stick clicks, the shoulders and the pad; axes
// left x, left y, right x, right y), else a plain joystick.
#pragma once
#include <cstdint>
#include <memory>

namespace ornqx {

class Joystick {
 public:
  // Opens the first joystick SDL reports; null when there is none.
  static std::unique_ptr<Joystick> open_first();
  ~Joystick();
  Joystick(const Joystick&) = delete;
  Joystick& operator=(const Joystick&) = delete;

  // A game controller's pad counts as a hat.
  bool has_hat() const;
  bool is_controller() const { return controller_ != nullptr; }
  // 1 while button b is held, else 0 (0 for buttons it lacks).
  int button(int b) const;
  // Axis a (-32768..32767), 0 for axes it lacks.
  int axis(int a) const;
  // Reads the device state now (the event pump normally does it).
  static void update();

 private:
  Joystick() = default;
  void* joystick_ = nullptr;    // SDL_Joystick
  void* controller_ = nullptr;  // SDL_GameController, when it is one
};

}  // namespace ornqx
