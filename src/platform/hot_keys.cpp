/*
 * Holds the hot-key table, turns combination text into bindings and tests key presses against
 * them. default_hot_keys feeds the table's texts to parse_key_binding, which leaves the key's name
 * to key_from_name. A press goes through hot_key_pressed to binding_matches, which folds left and
 * right modifiers together before comparing. Nothing but the constant table is kept between calls.
 */
#include "platform/hot_keys.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace ornqx {

namespace {

// The defaults keep the hot keys the system always had (Alt+Enter,
// Ctrl+Alt+P, Alt+X) and add ones that games seldom use themselves: the
// Pause key, Ctrl+Alt+S beside Ctrl+Alt+P, and Alt+F11 held. Ctrl+Esc held
// quits whatever is bound (input/input_events.cpp): it is the system's own.
constexpr HotKeySpec kHotKeys[] = {
    {HotKey::fullscreen, "fullscreen", {"Alt+Return", "Alt+Keypad Enter"}, "full screen on and off"},
    {HotKey::snapshot, "snapshot", {"Ctrl+Alt+P", nullptr}, "the picture as SNAPNNNN.PCX in the current folder"},
    {HotKey::png_snapshot, "png_snapshot", {"Ctrl+Alt+S", nullptr}, "the picture as snapNNNN.png beside it"},
    {HotKey::pause, "pause", {"Pause", nullptr}, "pause the game, and go on"},
    {HotKey::fast_forward, "fast_forward", {"Alt+F11", nullptr}, "while held, frames run as fast as they can, muted"},
    {HotKey::quit, "quit", {"Alt+X", nullptr}, "end the run, as closing the window does"},
    {HotKey::save_state, "save_state", {"Ctrl+F5", nullptr}, "save the game's state to the current slot"},
    {HotKey::load_state, "load_state", {"Ctrl+F9", nullptr}, "load the game's state from the current slot"},
    {HotKey::state_slots, "state_slots", {"Ctrl+F7", nullptr}, "the menu of save state slots: choose, save, load"},
};
// Counts rows, so a new enumerator before HotKey::count without its row stops the build.
static_assert(std::size(kHotKeys) == kHotKeyCount, "one row per hot key");

struct ModifierName {
  const char* prefix;  // lower case, with its '+'
  uint8_t bit;
};
constexpr ModifierName kModifierNames[] = {
    {"ctrl+", hot_mod::ctrl}, {"control+", hot_mod::ctrl}, {"alt+", hot_mod::alt}, {"shift+", hot_mod::shift}};

bool starts_with_ignoring_case(const std::string& text, size_t at, const char* prefix) {
  for (size_t i = 0; prefix[i]; i++)
    if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
  return true;
}

// Lock bits are dropped, so Caps Lock cannot affect a match. Right Ctrl with left Shift, 0x8 |
// 0x1, gives 1 | 4 = 5.
uint8_t mod_groups(uint32_t mods) {
  return static_cast<uint8_t>(((mods & keymod::ctrl) ? hot_mod::ctrl : 0) | ((mods & keymod::alt) ? hot_mod::alt : 0) |
                              ((mods & (keymod::lshift | keymod::rshift)) ? hot_mod::shift : 0));
}

}  // namespace

std::span<const HotKeySpec> hot_key_specs() { return kHotKeys; }

const HotKeySpec* hot_key_by_name(const std::string& name) {
  for (const HotKeySpec& entry : kHotKeys)
    if (name == entry.name) return &entry;
  return nullptr;
}

HotKeyBindings default_hot_keys() {
  HotKeyBindings bindings;
  for (const HotKeySpec& entry : kHotKeys)
    for (const char* text : entry.default_keys) {
      KeyBinding b;
      // Placed by `which`, so the table's row order does not matter.
      if (text && parse_key_binding(text, b)) bindings[static_cast<size_t>(entry.which)].keys.push_back(b);
    }
  return bindings;
}

bool parse_key_binding(const std::string& text, KeyBinding& out) {
  out = KeyBinding{};
  size_t at = 0;
  // Passes repeat until one takes no modifier, so any order works: "Alt+Ctrl+P" takes Alt+ in the
  // first, Ctrl+ in the second, and leaves "P" with mods 3.
  for (bool more = true; more;) {
    more = false;
    // A modifier is taken only when text follows it; "Ctrl+" alone goes to key_from_name whole.
    for (const ModifierName& m : kModifierNames)
      if (starts_with_ignoring_case(text, at, m.prefix) && at + std::strlen(m.prefix) < text.size()) {
        out.mods |= m.bit;
        at += std::strlen(m.prefix);
        more = true;
      }
  }
  const KeyCode code = key_from_name(text.c_str() + at);
  out.key = code.key;
  out.hardware = code.hardware;
  return code.key != Key::none;
}

bool binding_matches(const KeyBinding& b, Key key, uint8_t hardware, uint32_t mods) {
  if (b.key != key || (key == Key::other && b.hardware != hardware)) return false;
  // Extra modifiers do no harm: with 7 held, a binding of 3 (Ctrl+Alt) matches, as 7 & 3 = 3.
  return (mod_groups(mods) & b.mods) == b.mods;
}

// False when no keys are bound; the binding's buttons are not looked at.
bool hot_key_pressed(const HotKeyBinding& binding, Key key, uint8_t hardware, uint32_t mods) {
  return std::any_of(binding.keys.begin(), binding.keys.end(),
                     [&](const KeyBinding& b) { return binding_matches(b, key, hardware, mods); });
}

}  // namespace ornqx
