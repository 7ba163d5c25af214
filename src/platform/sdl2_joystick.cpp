// Joystick 0 through SDL2: a game controller when SDL knows its layout,
// else a plain joystick. The event pump keeps their state current.
#include <SDL.h>

#include "platform/joystick.h"
#include "platform/sdl2_library.h"

namespace ornqx {

namespace {

class Sdl2Joystick final : public Joystick {
 public:
  // A failed start is only remembered here; open() then reports that there is no joystick.
  Sdl2Joystick() { started_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0; }
  ~Sdl2Joystick() override {
    // A controller's joystick handle belongs to the controller, so only one of the two is closed.
    // Both closes must precede the shutdown of the subsystem.
    if (controller_)
      SDL_GameControllerClose(controller_);
    else if (joystick_)
      SDL_JoystickClose(joystick_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  }
  // A copy would close the same handle and release the subsystem a second time.
  Sdl2Joystick(const Sdl2Joystick&) = delete;
  Sdl2Joystick& operator=(const Sdl2Joystick&) = delete;

  // Opens device 0; false when there is none.
  bool open() {
    if (!started_ || SDL_NumJoysticks() < 1) return false;
    if (SDL_IsGameController(0)) {
      controller_ = SDL_GameControllerOpen(0);
      if (controller_) joystick_ = SDL_GameControllerGetJoystick(controller_);
    }
    // This serves both a device without a known layout and a controller that failed to open, which
    // then works as a plain joystick.
    if (!joystick_) joystick_ = SDL_JoystickOpen(0);
    return joystick_ != nullptr;
  }

  // The readers below pass joystick_ to SDL unchecked, so they may be used only after open() has
  // returned true.
  bool has_hat() const override { return controller_ != nullptr || SDL_JoystickNumHats(joystick_) > 0; }
  bool is_controller() const override { return controller_ != nullptr; }

  int button(int b) const override {
    if (b < 0) return 0;
    if (controller_) {
      if (b >= SDL_CONTROLLER_BUTTON_MAX) return 0;
      return SDL_GameControllerGetButton(controller_, static_cast<SDL_GameControllerButton>(b)) ? 1 : 0;
    }
    if (b >= SDL_JoystickNumButtons(joystick_)) return 0;
    return SDL_JoystickGetButton(joystick_, b) ? 1 : 0;
  }

  int axis(int a) const override {
    if (a < 0) return 0;
    if (controller_) {
      // The controller axes run from 0 to 3, the two sticks; the triggers come after them in SDL's
      // numbering and read as 0.
      if (a > SDL_CONTROLLER_AXIS_RIGHTY) return 0;
      return SDL_GameControllerGetAxis(controller_, static_cast<SDL_GameControllerAxis>(a));
    }
    if (a >= SDL_JoystickNumAxes(joystick_)) return 0;
    return SDL_JoystickGetAxis(joystick_, a);
  }

 private:
  bool started_ = false;
  // Owned by this object only while controller_ is null; otherwise borrowed from the controller.
  SDL_Joystick* joystick_ = nullptr;
  SDL_GameController* controller_ = nullptr;  // when it is one
};

}  // namespace

std::unique_ptr<Joystick> open_first_joystick() {
  auto j = std::make_unique<Sdl2Joystick>();
  if (!j->open()) return nullptr;  // the destructor releases the subsystem
  return j;
}

}  // namespace ornqx
