/*
 * Opens device 0 through SDL, as a game controller where SDL knows its layout and else as a plain
 * joystick, and reads its buttons and axes. Each reader asks the controller first if there is one.
 * Values are those SDL last gathered, so update or SDL's event handling must run before a read to
 * see changes.
 */
#include "platform/joystick.h"

#include <SDL.h>

namespace ornqx {

std::unique_ptr<Joystick> Joystick::open_first() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
  // Made only after the subsystems have started, so the destructor's quit balances that start on
  // each later return.
  std::unique_ptr<Joystick> j(new Joystick);
  if (SDL_NumJoysticks() >= 1) {
    if (SDL_IsGameController(0)) {
      SDL_GameController* c = SDL_GameControllerOpen(0);
      j->controller_ = c;
      if (c) j->joystick_ = SDL_GameControllerGetJoystick(c);
    }
    if (!j->joystick_) j->joystick_ = SDL_JoystickOpen(0);
  }
  if (!j->joystick_) return nullptr;  // the destructor releases the subsystem
  return j;
}

Joystick::~Joystick() {
  // A controller owns the joystick taken from it, so only one of the two is closed.
  if (controller_)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  else if (joystick_)
    SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

bool Joystick::has_hat() const {
  return controller_ != nullptr || SDL_JoystickNumHats(static_cast<SDL_Joystick*>(joystick_)) > 0;
}

int Joystick::button(int b) const {
  if (b < 0) return 0;
  if (controller_) {
    if (b >= SDL_CONTROLLER_BUTTON_MAX) return 0;
    return SDL_GameControllerGetButton(static_cast<SDL_GameController*>(controller_),
                                       static_cast<SDL_GameControllerButton>(b)) ? 1 : 0;
  }
  SDL_Joystick* js = static_cast<SDL_Joystick*>(joystick_);
  if (b >= SDL_JoystickNumButtons(js)) return 0;
  return SDL_JoystickGetButton(js, b) ? 1 : 0;
}

int Joystick::axis(int a) const {
  if (a < 0) return 0;
  if (controller_) {
    // Stops at the sticks: the triggers, from axis 4 on, read as 0.
    if (a > SDL_CONTROLLER_AXIS_RIGHTY) return 0;
    return SDL_GameControllerGetAxis(static_cast<SDL_GameController*>(controller_),
                                     static_cast<SDL_GameControllerAxis>(a));
  }
  SDL_Joystick* js = static_cast<SDL_Joystick*>(joystick_);
  if (a >= SDL_JoystickNumAxes(js)) return 0;
  return SDL_JoystickGetAxis(js, a);
}

void Joystick::update() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) {
    SDL_JoystickUpdate();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerUpdate();
  }
}

}  // namespace ornqx
