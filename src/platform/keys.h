// Key facts the input layer needs from SDL without including it: the SDL2
// key codes and modifier bits it names (the values are SDL's own, checked
// against SDL's headers where they are defined), the translation of key
// codes to PC scan codes, and key names as SDL reads them.
#pragma once
#include <cstdint>

namespace ornqx {

namespace keycode {
inline constexpr int32_t backspace = 8, tab = 9, enter = 13, escape = 27, space = 32, del = 127;
inline constexpr int32_t a = 'a', x = 'x', z = 'z';
inline constexpr int32_t capslock = 0x40000039, insert = 0x40000049, numlock = 0x40000053,
                         kp_enter = 0x40000058;
inline constexpr int32_t lctrl = 0x400000E0, lshift = 0x400000E1, lalt = 0x400000E2,
                         rctrl = 0x400000E4, rshift = 0x400000E5, ralt = 0x400000E6;
}  // namespace keycode

// SDL key modifier bits (KMOD_*).
namespace keymod {
inline constexpr uint32_t lshift = 0x1, rshift = 0x2, lctrl = 0x40, rctrl = 0x80, lalt = 0x100,
                          ralt = 0x200, num = 0x1000, caps = 0x2000;
inline constexpr uint32_t ctrl = lctrl | rctrl;
}  // namespace keymod

// Key codes are either characters (below 256) or a scan code with bit 30
// set; the translation table has a slot for each.
inline constexpr int kKeyTableSize = 256 + 512;
inline int key_table_index(int32_t key) {
  if (key >= 0 && key < 256) return key;
  if ((key & ~0x1FF) == 0x40000000) return 256 + (key & 0x1FF);
  return -1;
}

// Fills `table` (kKeyTableSize entries): the PC scan code (set 1, no 0xE0
// prefix) of the key that gives each key code on a US layout, 0 for keys
// without one.
void fill_sdl2key(uint8_t* table);
// A stable per-key byte for keys that type no character: the PC scan code
// of the physical key where it has one (keypad digits included), else the
// low byte of SDL's scan code.
uint8_t hardware_scan_byte(int32_t key, int32_t sdl_scancode);
// The key code for a key name ("a", "Escape", "Left Shift", "Return"...),
// 0 when SDL knows no such key.
int32_t key_from_name(const char* name);
// SDL's scan code of the physical key that gives a key code (0 if none).
int32_t scancode_from_key(int32_t key);

}  // namespace ornqx
