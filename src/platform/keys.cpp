// The SDL side of the key facts: the key-code to PC scan code table and
// key names.
#include "platform/keys.h"

#include <SDL.h>

#include <cstring>

namespace ornqx {

static_assert(keycode::capslock == SDLK_CAPSLOCK && keycode::insert == SDLK_INSERT &&
              keycode::numlock == SDLK_NUMLOCKCLEAR && keycode::kp_enter == SDLK_KP_ENTER);
static_assert(keycode::lctrl == SDLK_LCTRL && keycode::lshift == SDLK_LSHIFT && keycode::lalt == SDLK_LALT &&
              keycode::rctrl == SDLK_RCTRL && keycode::rshift == SDLK_RSHIFT && keycode::ralt == SDLK_RALT);
static_assert(keycode::backspace == SDLK_BACKSPACE && keycode::tab == SDLK_TAB && keycode::enter == SDLK_RETURN &&
              keycode::escape == SDLK_ESCAPE && keycode::del == SDLK_DELETE);
static_assert(keymod::lshift == KMOD_LSHIFT && keymod::rshift == KMOD_RSHIFT && keymod::lctrl == KMOD_LCTRL &&
              keymod::rctrl == KMOD_RCTRL && keymod::lalt == KMOD_LALT && keymod::ralt == KMOD_RALT &&
              keymod::num == KMOD_NUM && keymod::caps == KMOD_CAPS);
static_assert(SDL_NUM_SCANCODES <= 512, "scan codes must fit the key table");

namespace {

struct KeyCode {
  SDL_Keycode key;
  uint8_t code;
};

constexpr KeyCode kScanCodes[] = {
    {SDLK_ESCAPE, 1},
    {SDLK_1, 2}, {SDLK_2, 3}, {SDLK_3, 4}, {SDLK_4, 5}, {SDLK_5, 6},
    {SDLK_6, 7}, {SDLK_7, 8}, {SDLK_8, 9}, {SDLK_9, 10}, {SDLK_0, 11},
    {SDLK_MINUS, 12}, {SDLK_PLUS, 13}, {SDLK_BACKSPACE, 14}, {SDLK_TAB, 15},
    {SDLK_q, 16}, {SDLK_w, 17}, {SDLK_e, 18}, {SDLK_r, 19}, {SDLK_t, 20},
    {SDLK_y, 21}, {SDLK_u, 22}, {SDLK_i, 23}, {SDLK_o, 24}, {SDLK_p, 25},
    {SDLK_LEFTBRACKET, 26}, {SDLK_RIGHTBRACKET, 27}, {SDLK_RETURN, 28}, {SDLK_KP_ENTER, 28},
    {SDLK_LCTRL, 29}, {SDLK_RCTRL, 29},
    {SDLK_a, 30}, {SDLK_s, 31}, {SDLK_d, 32}, {SDLK_f, 33}, {SDLK_g, 34},
    {SDLK_h, 35}, {SDLK_j, 36}, {SDLK_k, 37}, {SDLK_l, 38},
    {SDLK_SEMICOLON, 39}, {SDLK_QUOTE, 40}, {SDLK_BACKQUOTE, 41}, {SDLK_LSHIFT, 42}, {SDLK_BACKSLASH, 43},
    {SDLK_z, 44}, {SDLK_x, 45}, {SDLK_c, 46}, {SDLK_v, 47}, {SDLK_b, 48}, {SDLK_n, 49}, {SDLK_m, 50},
    {SDLK_COMMA, 51}, {SDLK_PERIOD, 52}, {SDLK_SLASH, 53}, {SDLK_KP_DIVIDE, 53},
    {SDLK_RSHIFT, 54}, {SDLK_KP_MULTIPLY, 55}, {SDLK_PRINTSCREEN, 55}, {SDLK_LALT, 56}, {SDLK_RALT, 56},
    {SDLK_SPACE, 57}, {SDLK_CAPSLOCK, 58},
    {SDLK_F1, 59}, {SDLK_F2, 60}, {SDLK_F3, 61}, {SDLK_F4, 62}, {SDLK_F5, 63},
    {SDLK_F6, 64}, {SDLK_F7, 65}, {SDLK_F8, 66}, {SDLK_F9, 67}, {SDLK_F10, 68},
    {SDLK_NUMLOCKCLEAR, 69}, {SDLK_SCROLLLOCK, 70},
    {SDLK_HOME, 71}, {SDLK_UP, 72}, {SDLK_PAGEUP, 73}, {SDLK_KP_MINUS, 74}, {SDLK_LEFT, 75},
    {SDLK_RIGHT, 77}, {SDLK_KP_PLUS, 78}, {SDLK_END, 79}, {SDLK_DOWN, 80}, {SDLK_PAGEDOWN, 81},
    {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F11, 87}, {SDLK_F12, 88},
};

// Physical PC codes of keys the table above leaves at 0, for `ascii`.
constexpr KeyCode kHardwareOnly[] = {
    {SDLK_EQUALS, 13}, {SDLK_KP_7, 71}, {SDLK_KP_8, 72}, {SDLK_KP_9, 73}, {SDLK_KP_4, 75},
    {SDLK_KP_5, 76}, {SDLK_KP_6, 77}, {SDLK_KP_1, 79}, {SDLK_KP_2, 80}, {SDLK_KP_3, 81},
    {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83}, {SDLK_LGUI, 91}, {SDLK_RGUI, 92}, {SDLK_APPLICATION, 93},
};

}  // namespace

void fill_sdl2key(uint8_t* table) {
  std::memset(table, 0, kKeyTableSize);
  for (const KeyCode& k : kScanCodes) table[key_table_index(k.key)] = k.code;
}

uint8_t hardware_scan_byte(int32_t key, int32_t sdl_scancode) {
  for (const KeyCode& k : kScanCodes)
    if (k.key == key) return k.code;
  for (const KeyCode& k : kHardwareOnly)
    if (k.key == key) return k.code;
  return static_cast<uint8_t>(sdl_scancode & 0xFF);
}

int32_t key_from_name(const char* name) {
  SDL_Keycode k = SDL_GetKeyFromName(name);
  return k == SDLK_UNKNOWN ? 0 : k;
}

int32_t scancode_from_key(int32_t key) {
  // Key codes above the characters carry their scan code; characters need
  // SDL's keyboard map, which exists only with a window (0 without one).
  if ((key & ~0x1FF) == 0x40000000) return key & 0x1FF;
  return SDL_GetScancodeFromKey(key);
}

}  // namespace ornqx
