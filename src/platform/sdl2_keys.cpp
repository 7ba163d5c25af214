// SDL2 key codes into the player's own, and key names as SDL reads them.
#include "platform/sdl2_keys.h"
#include "platform/sdl2_library.h"

#include <strings.h>

#include <cstring>

namespace ornqx {

namespace {

struct SdlKey {
  SDL_Keycode sym;
  Key key;
};

constexpr SdlKey kSdlKeys[] = {
    {SDLK_a, Key::a}, {SDLK_b, Key::b}, {SDLK_c, Key::c}, {SDLK_d, Key::d}, {SDLK_e, Key::e},
    {SDLK_f, Key::f}, {SDLK_g, Key::g}, {SDLK_h, Key::h}, {SDLK_i, Key::i}, {SDLK_j, Key::j},
    {SDLK_k, Key::k}, {SDLK_l, Key::l}, {SDLK_m, Key::m}, {SDLK_n, Key::n}, {SDLK_o, Key::o},
    {SDLK_p, Key::p}, {SDLK_q, Key::q}, {SDLK_r, Key::r}, {SDLK_s, Key::s}, {SDLK_t, Key::t},
    {SDLK_u, Key::u}, {SDLK_v, Key::v}, {SDLK_w, Key::w}, {SDLK_x, Key::x}, {SDLK_y, Key::y},
    {SDLK_z, Key::z},
    {SDLK_0, Key::digit0}, {SDLK_1, Key::digit1}, {SDLK_2, Key::digit2}, {SDLK_3, Key::digit3},
    {SDLK_4, Key::digit4}, {SDLK_5, Key::digit5}, {SDLK_6, Key::digit6}, {SDLK_7, Key::digit7},
    {SDLK_8, Key::digit8}, {SDLK_9, Key::digit9},
    {SDLK_ESCAPE, Key::escape}, {SDLK_MINUS, Key::minus}, {SDLK_PLUS, Key::plus}, {SDLK_EQUALS, Key::equals},
    {SDLK_BACKSPACE, Key::backspace}, {SDLK_TAB, Key::tab}, {SDLK_LEFTBRACKET, Key::left_bracket},
    {SDLK_RIGHTBRACKET, Key::right_bracket}, {SDLK_RETURN, Key::enter}, {SDLK_SEMICOLON, Key::semicolon},
    {SDLK_QUOTE, Key::quote}, {SDLK_BACKQUOTE, Key::backquote}, {SDLK_BACKSLASH, Key::backslash},
    {SDLK_COMMA, Key::comma}, {SDLK_PERIOD, Key::period}, {SDLK_SLASH, Key::slash}, {SDLK_SPACE, Key::space},
    {SDLK_LCTRL, Key::lctrl}, {SDLK_RCTRL, Key::rctrl}, {SDLK_LSHIFT, Key::lshift}, {SDLK_RSHIFT, Key::rshift},
    {SDLK_LALT, Key::lalt}, {SDLK_RALT, Key::ralt}, {SDLK_LGUI, Key::lgui}, {SDLK_RGUI, Key::rgui},
    {SDLK_APPLICATION, Key::application},
    {SDLK_CAPSLOCK, Key::capslock}, {SDLK_NUMLOCKCLEAR, Key::numlock}, {SDLK_SCROLLLOCK, Key::scrolllock},
    {SDLK_PRINTSCREEN, Key::printscreen},
    {SDLK_F1, Key::f1}, {SDLK_F2, Key::f2}, {SDLK_F3, Key::f3}, {SDLK_F4, Key::f4}, {SDLK_F5, Key::f5},
    {SDLK_F6, Key::f6}, {SDLK_F7, Key::f7}, {SDLK_F8, Key::f8}, {SDLK_F9, Key::f9}, {SDLK_F10, Key::f10},
    {SDLK_F11, Key::f11}, {SDLK_F12, Key::f12},
    {SDLK_HOME, Key::home}, {SDLK_UP, Key::up}, {SDLK_PAGEUP, Key::page_up}, {SDLK_LEFT, Key::left},
    {SDLK_RIGHT, Key::right}, {SDLK_END, Key::end}, {SDLK_DOWN, Key::down}, {SDLK_PAGEDOWN, Key::page_down},
    {SDLK_INSERT, Key::insert}, {SDLK_DELETE, Key::del},
    {SDLK_KP_ENTER, Key::kp_enter}, {SDLK_KP_DIVIDE, Key::kp_divide}, {SDLK_KP_MULTIPLY, Key::kp_multiply},
    {SDLK_KP_MINUS, Key::kp_minus}, {SDLK_KP_PLUS, Key::kp_plus}, {SDLK_KP_PERIOD, Key::kp_period},
    {SDLK_KP_0, Key::kp_0}, {SDLK_KP_1, Key::kp_1}, {SDLK_KP_2, Key::kp_2}, {SDLK_KP_3, Key::kp_3},
    {SDLK_KP_4, Key::kp_4}, {SDLK_KP_5, Key::kp_5}, {SDLK_KP_6, Key::kp_6}, {SDLK_KP_7, Key::kp_7},
    {SDLK_KP_8, Key::kp_8}, {SDLK_KP_9, Key::kp_9},
};

// SDL's names of the keys that type no character, as SDL reads them back
// (without regard to case), so that the keys the player binds by default
// are read without loading SDL: the player may never need it otherwise.
// Any other name is left to SDL.
struct SdlKeyName {
  const char* name;
  SDL_Keycode sym;
};

constexpr SdlKeyName kSdlKeyNames[] = {
    {"Escape", SDLK_ESCAPE}, {"Backspace", SDLK_BACKSPACE}, {"Tab", SDLK_TAB}, {"Return", SDLK_RETURN},
    {"Space", SDLK_SPACE}, {"Left Ctrl", SDLK_LCTRL}, {"Right Ctrl", SDLK_RCTRL}, {"Left Shift", SDLK_LSHIFT},
    {"Right Shift", SDLK_RSHIFT}, {"Left Alt", SDLK_LALT}, {"Right Alt", SDLK_RALT}, {"Left GUI", SDLK_LGUI},
    {"Right GUI", SDLK_RGUI}, {"Application", SDLK_APPLICATION}, {"CapsLock", SDLK_CAPSLOCK},
    {"Numlock", SDLK_NUMLOCKCLEAR}, {"ScrollLock", SDLK_SCROLLLOCK}, {"PrintScreen", SDLK_PRINTSCREEN},
    {"F1", SDLK_F1}, {"F2", SDLK_F2}, {"F3", SDLK_F3}, {"F4", SDLK_F4}, {"F5", SDLK_F5}, {"F6", SDLK_F6},
    {"F7", SDLK_F7}, {"F8", SDLK_F8}, {"F9", SDLK_F9}, {"F10", SDLK_F10}, {"F11", SDLK_F11}, {"F12", SDLK_F12},
    {"Home", SDLK_HOME}, {"Up", SDLK_UP}, {"PageUp", SDLK_PAGEUP}, {"Left", SDLK_LEFT}, {"Right", SDLK_RIGHT},
    {"End", SDLK_END}, {"Down", SDLK_DOWN}, {"PageDown", SDLK_PAGEDOWN}, {"Insert", SDLK_INSERT},
    {"Delete", SDLK_DELETE}, {"Keypad Enter", SDLK_KP_ENTER}, {"Keypad /", SDLK_KP_DIVIDE},
    {"Keypad *", SDLK_KP_MULTIPLY}, {"Keypad -", SDLK_KP_MINUS}, {"Keypad +", SDLK_KP_PLUS},
    {"Keypad .", SDLK_KP_PERIOD}, {"Keypad 0", SDLK_KP_0}, {"Keypad 1", SDLK_KP_1}, {"Keypad 2", SDLK_KP_2},
    {"Keypad 3", SDLK_KP_3}, {"Keypad 4", SDLK_KP_4}, {"Keypad 5", SDLK_KP_5}, {"Keypad 6", SDLK_KP_6},
    {"Keypad 7", SDLK_KP_7}, {"Keypad 8", SDLK_KP_8}, {"Keypad 9", SDLK_KP_9}, {"Pause", SDLK_PAUSE},
};

// The key code SDL gives `name` when it is a single character or one of
// the names above; SDLK_UNKNOWN otherwise.
SDL_Keycode known_key_from_name(const char* name) {
  const auto first = static_cast<unsigned char>(name[0]);
  if (first != 0 && name[1] == 0 && first < 0x80) return first >= 'A' && first <= 'Z' ? first + 32 : first;
  for (const SdlKeyName& k : kSdlKeyNames)
    if (strcasecmp(name, k.name) == 0) return k.sym;
  return SDLK_UNKNOWN;
}

// The player's key for a key code whose physical key needs no keyboard
// map: a key of ours, or a key code that carries its scan code. False for
// a character the player has no name for.
bool translate_without_map(SDL_Keycode sym, KeyCode& out) {
  for (const SdlKey& k : kSdlKeys)
    if (k.sym == sym) {
      out = {k.key, hardware_code(k.key)};
      return true;
    }
  if ((sym & ~0x1FF) != SDLK_SCANCODE_MASK) return false;
  out = {Key::other, static_cast<uint8_t>(sym & 0xFF)};
  return true;
}

struct SdlMod {
  uint16_t sdl;
  uint32_t ours;
};

constexpr SdlMod kSdlMods[] = {
    {KMOD_LSHIFT, keymod::lshift}, {KMOD_RSHIFT, keymod::rshift}, {KMOD_LCTRL, keymod::lctrl},
    {KMOD_RCTRL, keymod::rctrl},   {KMOD_LALT, keymod::lalt},     {KMOD_RALT, keymod::ralt},
    {KMOD_NUM, keymod::num},       {KMOD_CAPS, keymod::caps},
};

// SDL's scan code of the physical key that gives a key code. Key codes
// above the characters carry it; characters need SDL's keyboard map, which
// exists only with a window (0 without one).
SDL_Scancode scancode_from_key(SDL_Keycode sym) {
  if ((sym & ~0x1FF) == SDLK_SCANCODE_MASK) return static_cast<SDL_Scancode>(sym & 0x1FF);
  return SDL_GetScancodeFromKey(sym);
}

}  // namespace

KeyCode translate_sdl_key(SDL_Keycode sym, SDL_Scancode scancode) {
  for (const SdlKey& k : kSdlKeys)
    if (k.sym == sym) return {k.key, hardware_code(k.key)};
  // A stable byte for the physical key: the low byte of SDL's scan code.
  return {Key::other, static_cast<uint8_t>(scancode & 0xFF)};
}

uint32_t translate_sdl_mods(uint16_t mods) {
  uint32_t ours = 0;
  for (const SdlMod& m : kSdlMods)
    if (mods & m.sdl) ours |= m.ours;
  return ours;
}

bool key_name(Key key, char* out, size_t size) {
  for (const SdlKey& k : kSdlKeys) {
    if (k.key != key) continue;
    const char* name = SDL_GetKeyName(k.sym);  // a buffer of SDL's own for characters
    const size_t length = std::strlen(name);
    if (length == 0 || length >= size) return false;
    std::memcpy(out, name, length + 1);
    return true;
  }
  return false;
}

KeyCode key_from_name(const char* name) {
  if (KeyCode known; translate_without_map(known_key_from_name(name), known)) return known;
  const SDL_Keycode sym = SDL_GetKeyFromName(name);
  if (sym == SDLK_UNKNOWN) return {};
  return translate_sdl_key(sym, scancode_from_key(sym));
}

}  // namespace ornqx
