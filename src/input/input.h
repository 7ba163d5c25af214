// Keyboard, mouse and joystick: the event pump fills the key table and the
// reserved globals `ascii`, `scan_code`, `shift_state` and the mouse fields.
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;

struct Input {
  float last_mouse_x = 0, last_mouse_y = 0;  // the input layer's last-known pointer position
};

void sdlkeyinit(Player& p);
void init_joystick(Player& p);
// Pumps pending events (frame start, the splash, hot-key waits).
void tecla(Player& p);
void readmouse(Player& p);
void set_mouse(Player& p);
// Start-up: copy the mouse x and y into the last-known position.
void init_mouse_position(Player& p);
// Quit requests: Ctrl+Esc held, or the quit flag (Alt+X, window closed).
bool quit_requested(Player& p);
// True while the key with this program key number (PC scan code 0..127) is
// held; the dump's hot keys read it.
bool key_held(const Player& p, int key_number);

}  // namespace ornqx
