// The player's own hot keys (full screen, snapshots, pause, fast-forward,
// quit): what each is for, the keys and controller buttons bound to it,
// and the reading of a key combination such as "Ctrl+Alt+P". Every one can
// be bound again in the settings file ([keys] and [controller]).
//
// A new hot key is an enumerator below and a row of the table in
// hot_keys.cpp (its settings-file name, default keys and help); the code
// that acts on it asks take_hot_key or hot_key_held (input/input.h).
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace ornqx {

enum class HotKey : uint8_t {
  fullscreen,    // full screen on and off
  snapshot,      // the picture as SNAPNNNN.PCX
  png_snapshot,  // the picture as snapNNNN.png
  pause,         // pause and go on
  fast_forward,  // while held: frames run unpaced, sound muted
  quit,          // end the run, as closing the window does
  save_state,    // the game's state into the current slot
  load_state,    // the game's state from the current slot
  state_slots,   // the slot menu
  count
};
inline constexpr size_t kHotKeyCount = static_cast<size_t>(HotKey::count);

// Modifier groups of a binding: either key of the pair counts.
namespace hot_mod {
inline constexpr uint8_t ctrl = 1, alt = 2, shift = 4;
}

// A key with the modifiers that must be held with it (others may be too).
struct KeyBinding {
  Key key = Key::none;
  uint8_t hardware = 0;  // tells Key::other keys apart
  uint8_t mods = 0;      // hot_mod bits
};

struct HotKeyBinding {
  std::vector<KeyBinding> keys;
  std::vector<int> buttons;  // joystick buttons
};
using HotKeyBindings = std::array<HotKeyBinding, kHotKeyCount>;

struct HotKeySpec {
  HotKey which;
  const char* name;               // in the settings file: [keys] pause = ...
  std::array<const char*, 2> default_keys;  // null where there are fewer
  const char* help;
};
std::span<const HotKeySpec> hot_key_specs();
const HotKeySpec* hot_key_by_name(const std::string& name);

HotKeyBindings default_hot_keys();

// Reads "Ctrl+Alt+P", "Pause", "Alt+Keypad Enter": modifiers (Ctrl, Alt,
// Shift, any case) each followed by '+', then a key name as the input
// script names keys. False when no key has that name.
bool parse_key_binding(const std::string& text, KeyBinding& out);
// Whether a key press (player key code, hardware byte, keymod bits) is the
// binding's.
bool binding_matches(const KeyBinding& b, Key key, uint8_t hardware, uint32_t mods);
// Whether any of the hot key's keys matches the press.
bool hot_key_pressed(const HotKeyBinding& binding, Key key, uint8_t hardware, uint32_t mods);

}  // namespace ornqx
