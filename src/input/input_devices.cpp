// The pointer (read_mouse, set_mouse) and the joystick, with the input
// built-ins `key`, `get_joy_button` and `get_joy_position`.
#include <algorithm>

#include "runtime/builtin.h"

namespace ornqx {

namespace {

int32_t& mouse_word(Player& p, int field) { return word(p, global::mouse + field); }

int32_t clamp_to(int32_t v, int32_t size) { return std::clamp(v, 0, std::max(size - 1, 0)); }

}  // namespace

void set_mouse(Player& p, int32_t x, int32_t y) {
  mouse_word(p, global::mouse_field::x) = x;
  mouse_word(p, global::mouse_field::y) = y;
  // The system pointer stays on the screen: a position the program wrote
  // past an edge would otherwise carry it out of the window until the next
  // frame start clamps it back.
  if (p.platform) p.platform->warp_mouse(clamp_to(x, p.screen.width), clamp_to(y, p.screen.height));
}

void set_mouse(Player& p) {
  int32_t x = mouse_word(p, global::mouse_field::x), y = mouse_word(p, global::mouse_field::y);
  if (x != p.input.last_mouse_x || y != p.input.last_mouse_y) set_mouse(p, x, y);
}

void read_mouse(Player& p) {
  poll_input(p);
  int32_t x = mouse_word(p, global::mouse_field::x), y = mouse_word(p, global::mouse_field::y);
  p.input.last_mouse_x = x;
  p.input.last_mouse_y = y;
  int32_t cx = clamp_to(x, p.screen.width), cy = clamp_to(y, p.screen.height);
  if (cx != x || cy != y) set_mouse(p, cx, cy);
  mouse_word(p, global::mouse_field::x) = cx;
  mouse_word(p, global::mouse_field::y) = cy;
}

void init_mouse_position(Player& p) {
  p.input.last_mouse_x = mouse_word(p, global::mouse_field::x);
  p.input.last_mouse_y = mouse_word(p, global::mouse_field::y);
}

void init_joystick(Player& p) {
  int32_t& on = word(p, global::joystick_on);
  on = 0;
  p.input.joystick_device.reset();
  // Without a window the player takes input only from the script.
  if (!p.platform || p.platform->headless()) return;
  p.input.joystick_device = open_first_joystick();
  if (!p.input.joystick_device) return;
  on = 1;
  // A joystick without a hat is given up, though `joystick_on` stays 1.
  if (!p.input.joystick_device->has_hat()) p.input.joystick_device.reset();
}

namespace builtin {

void key(Player& p) {
  const int32_t k = arg(p, 1, 0);
  if (k < 1 || k > 127) {
    raise_error(p, error::bad_key);
    ret(p, 1, 0);
    return;
  }
  ret(p, 1, p.input.held_keys[k]);
}

void get_joy_button(Player& p) {
  const int32_t b = arg(p, 1, 0);
  int32_t held = 0;
  if (p.input.joystick_device && word(p, global::joystick_on) != 0) held = p.input.joystick_device->button(b);
  ret(p, 1, held);
}

void get_joy_position(Player& p) {
  const int32_t a = arg(p, 1, 0);
  if (a < 0 || a > 3) {
    raise_error(p, error::bad_joystick_input);
    ret(p, 1, 0);
    return;
  }
  ret(p, 1, p.input.joystick_device ? p.input.joystick_device->axis(a) / 100 : 0);
}

}  // namespace builtin

}  // namespace ornqx
