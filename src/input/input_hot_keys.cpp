// The player's own hot keys as events arrive: presses and releases of the
// bound keys and controller buttons become one-shot requests, held states,
// the pause and the quit request. The game sees the same keys as before;
// hot keys are the player's, on top of them.
#include <algorithm>

#include "replay/session.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

uint32_t bit(HotKey which) { return 1u << static_cast<unsigned>(which); }

const HotKeyBinding& binding_of(const Player& p, HotKey which) {
  return p.settings.hot_keys[static_cast<size_t>(which)];
}

bool windowed(const Player& p) { return played_with_window(p); }

// Muted while the game is paused or runs unpaced: the sound would only
// stutter or run ahead of the pictures.
void update_mute(Player& p) {
  HotKeyState& h = p.input.hot_keys;
  const bool mute = game_paused(p) || (h.held & bit(HotKey::fast_forward));
  if (mute == h.muted) return;
  h.muted = mute;
  if (p.sound.audio) p.sound.audio->set_muted(mute);
}

// A bound key or button went down for a hot key.
void hot_key_down(Player& p, HotKey which) {
  HotKeyState& h = p.input.hot_keys;
  switch (which) {
    case HotKey::pause:
      if (windowed(p)) h.paused = !h.paused;
      break;
    case HotKey::quit: p.start.alt_x = true; break;
    case HotKey::fast_forward:
      if (windowed(p)) h.held |= bit(which);  // without a window frames already run as fast as they can
      break;
    default: h.pressed |= bit(which); break;
  }
}

void key_pressed(Player& p, const InputEvent& ev) {
  HotKeyState& h = p.input.hot_keys;
  for (const HotKeySpec& entry : hot_key_specs()) {
    if (!hot_key_pressed(binding_of(p, entry.which), ev.key, ev.hardware, ev.mods)) continue;
    h.holding_key[static_cast<size_t>(entry.which)] = {ev.key, ev.hardware, 0};
    hot_key_down(p, entry.which);
  }
}

void button_pressed(Player& p, int button) {
  for (const HotKeySpec& entry : hot_key_specs()) {
    const std::vector<int>& buttons = binding_of(p, entry.which).buttons;
    if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) continue;
    p.input.hot_keys.holding_button[static_cast<size_t>(entry.which)] = button + 1;
    hot_key_down(p, entry.which);
  }
}

// A held hot key ends when the key or button that holds it is let go.
void let_go(Player& p, const InputEvent& ev) {
  HotKeyState& h = p.input.hot_keys;
  for (size_t i = 0; i < kHotKeyCount; i++) {
    const bool key = ev.kind == EventKind::key_up && h.holding_key[i].key == ev.key &&
                     h.holding_key[i].hardware == ev.hardware;
    const bool button = ev.kind == EventKind::joy_button_up && h.holding_button[i] == ev.which + 1;
    if (key) h.holding_key[i] = {};
    if (button) h.holding_button[i] = 0;
    if (key || button) h.held &= ~(1u << i);
  }
}

void focus_changed(Player& p, bool has_focus) {
  HotKeyState& h = p.input.hot_keys;
  h.unfocused = !has_focus && p.settings.pause_unfocused && windowed(p);
  // The key-ups of keys let go elsewhere never arrive.
  if (!has_focus) h.held = 0;
}

}  // namespace

void hot_key_event(Player& p, const InputEvent& ev) {
  switch (ev.kind) {
    case EventKind::key_down:
      if (!ev.repeat) key_pressed(p, ev);
      break;
    case EventKind::joy_button_down: button_pressed(p, ev.which); break;
    case EventKind::key_up:
    case EventKind::joy_button_up: let_go(p, ev); break;
    case EventKind::focus_gained:
    case EventKind::focus_lost: focus_changed(p, ev.kind == EventKind::focus_gained); break;
    default: return;
  }
  update_mute(p);
}

bool take_hot_key(Player& p, HotKey which) {
  HotKeyState& h = p.input.hot_keys;
  const bool pressed = (h.pressed & bit(which)) != 0;
  h.pressed &= ~bit(which);
  return pressed;
}

bool hot_key_held(const Player& p, HotKey which) { return (p.input.hot_keys.held & bit(which)) != 0; }

bool game_paused(const Player& p) { return p.input.hot_keys.paused || p.input.hot_keys.unfocused; }

}  // namespace ornqx
