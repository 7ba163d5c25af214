// First cut of input until the input subsystem lands: only the window's
// close request is read.
#include "runtime/player.h"

namespace ornqx {

void sdlkeyinit(Player&) {}
void init_joystick(Player& p) { word(p, global::joystick_on) = 0; }

void tecla(Player& p) {
  if (!p.platform) return;
  InputEvent ev;
  while (p.platform->poll_event(ev))
    if (ev.kind == EventKind::quit) p.start.alt_x = true;
}

void readmouse(Player&) {}
void set_mouse(Player&) {}
void init_mouse_position(Player& p) {
  p.input.last_mouse_x = static_cast<float>(word(p, global::mouse + global::mouse_field::x));
  p.input.last_mouse_y = static_cast<float>(word(p, global::mouse + global::mouse_field::y));
}
bool quit_requested(Player& p) { return p.start.alt_x; }
bool key_held(const Player&, int) { return false; }

}  // namespace ornqx
