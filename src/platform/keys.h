// The player's own key codes and modifier bits. Backends translate their
// key events into these: a key is named by what it gives on a US keyboard
// (the backend picks the key from the character it types, so other layouts
// work as they always have), and keys the player has no name for come as
// Key::other with a byte that stands for the physical key.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ornqx {

// Every key the player tells apart, with the two bytes the input layer
// needs: the PC scan code (set 1, no 0xE0 prefix) it puts in `scan_code`
// and the key table (0 for keys that have none there), and the hardware
// code it puts in `ascii` when the key types no character (the PC code of
// the physical key). Letters and digits come in order, so that a letter's
// place in the alphabet is its distance from Key::a.
#define ORNQX_KEYS(X)                                                                                        \
  X(a, 30, 30) X(b, 48, 48) X(c, 46, 46) X(d, 32, 32) X(e, 18, 18) X(f, 33, 33) X(g, 34, 34) X(h, 35, 35)   \
  X(i, 23, 23) X(j, 36, 36) X(k, 37, 37) X(l, 38, 38) X(m, 50, 50) X(n, 49, 49) X(o, 24, 24) X(p, 25, 25)   \
  X(q, 16, 16) X(r, 19, 19) X(s, 31, 31) X(t, 20, 20) X(u, 22, 22) X(v, 47, 47) X(w, 17, 17) X(x, 45, 45)   \
  X(y, 21, 21) X(z, 44, 44)                                                                                  \
  X(digit0, 11, 11) X(digit1, 2, 2) X(digit2, 3, 3) X(digit3, 4, 4) X(digit4, 5, 5) X(digit5, 6, 6)         \
  X(digit6, 7, 7) X(digit7, 8, 8) X(digit8, 9, 9) X(digit9, 10, 10)                                          \
  X(escape, 1, 1) X(minus, 12, 12) X(plus, 13, 13) X(equals, 0, 13) X(backspace, 14, 14) X(tab, 15, 15)     \
  X(left_bracket, 26, 26) X(right_bracket, 27, 27) X(enter, 28, 28) X(semicolon, 39, 39) X(quote, 40, 40)   \
  X(backquote, 41, 41) X(backslash, 43, 43) X(comma, 51, 51) X(period, 52, 52) X(slash, 53, 53)             \
  X(space, 57, 57)                                                                                           \
  X(lctrl, 29, 29) X(rctrl, 29, 29) X(lshift, 42, 42) X(rshift, 54, 54) X(lalt, 56, 56) X(ralt, 56, 56)     \
  X(lgui, 0, 91) X(rgui, 0, 92) X(application, 0, 93)                                                        \
  X(capslock, 58, 58) X(numlock, 69, 69) X(scrolllock, 70, 70) X(printscreen, 55, 55)                        \
  X(f1, 59, 59) X(f2, 60, 60) X(f3, 61, 61) X(f4, 62, 62) X(f5, 63, 63) X(f6, 64, 64) X(f7, 65, 65)         \
  X(f8, 66, 66) X(f9, 67, 67) X(f10, 68, 68) X(f11, 87, 87) X(f12, 88, 88)                                   \
  X(home, 71, 71) X(up, 72, 72) X(page_up, 73, 73) X(left, 75, 75) X(right, 77, 77) X(end, 79, 79)          \
  X(down, 80, 80) X(page_down, 81, 81) X(insert, 82, 82) X(del, 83, 83)                                      \
  X(kp_enter, 28, 28) X(kp_divide, 53, 53) X(kp_multiply, 55, 55) X(kp_minus, 74, 74) X(kp_plus, 78, 78)    \
  X(kp_period, 0, 83) X(kp_0, 0, 82) X(kp_1, 0, 79) X(kp_2, 0, 80) X(kp_3, 0, 81) X(kp_4, 0, 75)            \
  X(kp_5, 0, 76) X(kp_6, 0, 77) X(kp_7, 0, 71) X(kp_8, 0, 72) X(kp_9, 0, 73)

enum class Key : uint8_t {
  none,
#define ORNQX_KEY_NAME(name, scan, hardware) name,
  ORNQX_KEYS(ORNQX_KEY_NAME)
#undef ORNQX_KEY_NAME
  other,  // a key the player has no name for
};

// The PC scan code of a key, 0 for keys without one (Key::other included).
uint8_t pc_scan_code(Key key);
// The PC code of the physical key, 0 for Key::none and Key::other (whose
// backend gives its own byte).
uint8_t hardware_code(Key key);

// Modifier bits of key events.
namespace keymod {
inline constexpr uint32_t lshift = 0x1, rshift = 0x2, lctrl = 0x4, rctrl = 0x8, lalt = 0x10, ralt = 0x20,
                          num = 0x40, caps = 0x80;
inline constexpr uint32_t ctrl = lctrl | rctrl, alt = lalt | ralt;
}  // namespace keymod

// A key as a backend reports it: the player's code, and the byte that
// stands for the physical key (its hardware code for named keys; for
// Key::other one the backend keeps the same for the same key).
struct KeyCode {
  Key key = Key::none;
  uint8_t hardware = 0;
};

// The key a name gives ("a", "Escape", "Left Shift", "Return", "Keypad #"
// ...), read as SDL reads key names (the input script's names); Key::none
// when no key has that name. Provided by the backend that reads names.
KeyCode key_from_name(const char* name);
// The name key_from_name reads back as `key`, copied into `out`; false for
// Key::none and Key::other (and when `size` is too small).
bool key_name(Key key, char* out, size_t size);

}  // namespace ornqx
