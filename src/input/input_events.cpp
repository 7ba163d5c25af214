// The event pump: translated events become the key table, the reserved
// globals `ascii`, `scan_code` and `shift_state`, the mouse fields and the
// quit request. Key repeat is made here from the held key, since the
// system's own repeat events are not used.
#include <cstdio>

#include "input/scripted_joystick.h"
#include "replay/session.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// `shift_state` bits.
constexpr int32_t kRightShift = 1, kLeftShift = 2, kCtrl = 4, kAlt = 8, kNumLock = 0x20, kCapsLock = 0x40,
                  kInsert = 0x80;

// Adds the held modifier keys of an event (`keymod` bits) to `shift_state`.
void add_modifier_bits(Player& p, uint32_t m) {
  if (m == 0) return;
  int32_t bits = 0;
  if (m & keymod::ctrl) bits |= kCtrl;
  if (m & keymod::rshift) bits |= kRightShift;
  if (m & keymod::lshift) bits |= kLeftShift;
  if (m & keymod::alt) bits |= kAlt;
  if (m & keymod::caps) bits |= kCapsLock;
  if (m & keymod::num) bits |= kNumLock;
  word(p, global::shift_state) |= bits;
}

int32_t shift_bit_of(Key key) {
  switch (key) {
    case Key::insert: return kInsert;
    case Key::rshift: return kRightShift;
    case Key::lshift: return kLeftShift;
    case Key::rctrl:
    case Key::lctrl: return kCtrl;
    case Key::ralt:
    case Key::lalt: return kAlt;
    default: return 0;
  }
}

// Modifier and lock keys do not repeat.
bool repeatable(Key key) {
  switch (key) {
    case Key::lshift:
    case Key::rshift:
    case Key::lctrl:
    case Key::rctrl:
    case Key::lalt:
    case Key::ralt:
    case Key::capslock:
    case Key::numlock: return false;
    default: return true;
  }
}

// The character code a key gives by itself, for keys that send no typed
// text: Enter, Backspace, Tab, Escape, Delete and Ctrl+letter.
int control_code(Key key, uint32_t mods) {
  constexpr int kEnter = 13, kBackspace = 8, kTab = 9, kEscape = 27, kDelete = 127;
  switch (key) {
    case Key::enter:
    case Key::kp_enter: return kEnter;
    case Key::backspace: return kBackspace;
    case Key::tab: return kTab;
    case Key::escape: return kEscape;
    case Key::del: return kDelete;
    default: break;
  }
  if ((mods & keymod::ctrl) && key >= Key::a && key <= Key::z)
    return static_cast<int>(key) - static_cast<int>(Key::a) + 1;
  return -1;
}

void press(Player& p, Key key, uint8_t hardware, uint32_t mods, int ascii_override) {
  Input& in = p.input;
  word(p, global::shift_state) |= shift_bit_of(key);
  uint8_t sc = pc_scan_code(key);
  word(p, global::scan_code) = sc;
  int32_t& ascii = word(p, global::ascii);
  ascii = hardware;
  add_modifier_bits(p, mods);
  int ctl = control_code(key, mods);
  if (ctl >= 0) ascii = ctl;
  if (ascii_override >= 0) ascii = ascii_override;
  in.held_keys[sc] = 1;
}

void release(Player& p, Key key, uint8_t hardware, uint32_t mods) {
  word(p, global::shift_state) = 0;
  add_modifier_bits(p, mods);
  p.input.held_keys[pc_scan_code(key)] = 0;
  KeyRepeat& r = p.input.repeat;
  if (r.active && r.key == key && r.hardware == hardware) r.active = false;
}

uint32_t now_ms(Player& p) { return p.platform ? p.platform->ticks() : 0; }

// One repeat of the held key when it is due.
void key_repeat(Player& p) {
  KeyRepeat& r = p.input.repeat;
  if (!r.active || !p.platform) return;
  uint32_t now = now_ms(p);
  if (static_cast<int32_t>(now - r.due) < 0) return;
  r.due = now + KeyRepeat::interval_ms;
  press(p, r.key, r.hardware, p.input.mods, r.ascii);
}

}  // namespace

void init_keyboard(Player& p) {
  p.input.repeat = KeyRepeat{};
  p.input.script.clear();
  p.input.script_next = 0;
  // A replay's input is the recording's own.
  if (!p.settings.input_script.empty() && p.settings.replay_file.empty()) {
    std::string text;
    if (FILE* f = std::fopen(p.settings.input_script.c_str(), "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      std::fclose(f);
      p.input.script = parse_input_script(text, p.settings.input_script);
    } else {
      std::fprintf(stderr, "ornqx: cannot read the input script %s\n", p.settings.input_script.c_str());
    }
  }
}

namespace {

// A key press: the system's repeats (and the text they type) are dropped,
// since the player makes its own, at its own pace.
void key_down(Player& p, const InputEvent& ev) {
  Input& in = p.input;
  in.mods = ev.mods;
  in.drop_text = ev.repeat;
  if (ev.repeat) return;
  press(p, ev.key, ev.hardware, ev.mods, -1);
  if (!repeatable(ev.key)) return;
  in.repeat.active = true;
  in.repeat.key = ev.key;
  in.repeat.hardware = ev.hardware;
  in.repeat.ascii = static_cast<uint8_t>(word(p, global::ascii));
  in.repeat.due = now_ms(p) + KeyRepeat::delay_ms;
}

// Typed text replaces the key's own `ascii`, unless it came from a dropped
// repeat.
void typed_text(Player& p, uint8_t text) {
  Input& in = p.input;
  if (in.drop_text) {
    in.drop_text = false;
    return;
  }
  if (text >= 128) return;
  word(p, global::ascii) = text;
  if (in.repeat.active) in.repeat.ascii = text;
}

void mouse_button(Player& p, const InputEvent& ev) {
  const int field = ev.which == 1   ? global::mouse_field::left
                    : ev.which == 2 ? global::mouse_field::middle
                    : ev.which == 3 ? global::mouse_field::right
                                    : -1;
  if (field >= 0) word(p, global::mouse + field) = ev.kind == EventKind::button_down ? 1 : 0;
}

// A joystick set by the script's events (replays and recordings); a real
// one is read on demand.
void joystick_event(Player& p, const InputEvent& ev) {
  ScriptedJoystick* joystick = p.input.scripted_joystick;
  if (!joystick) return;
  if (ev.kind == EventKind::joy_axis)
    joystick->set_axis(ev.which, ev.value);
  else
    joystick->set_button(ev.which, ev.kind == EventKind::joy_button_down);
}

}  // namespace

void handle_event(Player& p, const InputEvent& ev) {
  if (p.session) record_event(p, ev);
  switch (ev.kind) {
    case EventKind::quit: p.start.alt_x = true; break;
    case EventKind::key_down: key_down(p, ev); break;
    case EventKind::key_up:
      p.input.mods = ev.mods;
      release(p, ev.key, ev.hardware, ev.mods);
      break;
    case EventKind::text: typed_text(p, ev.text); break;
    case EventKind::mouse_move:
      word(p, global::mouse + global::mouse_field::x) = ev.x;
      word(p, global::mouse + global::mouse_field::y) = ev.y;
      break;
    case EventKind::button_down:
    case EventKind::button_up: mouse_button(p, ev); break;
    case EventKind::joy_axis:
    case EventKind::joy_button_down:
    case EventKind::joy_button_up: joystick_event(p, ev); break;
    default: break;  // other events change nothing here
  }
  hot_key_event(p, ev);
}

void poll_input(Player& p) {
  if (p.session) {
    pump_session(p);
  } else {
    apply_input_script(p);
    if (p.platform) {
      InputEvent ev;
      while (p.platform->poll_event(ev))
        if (!p.debug || !p.debug->take_event(p, ev)) handle_event(p, ev);
    }
  }
  key_repeat(p);
}

bool key_held(const Player& p, int key_number) {
  return key_number >= 0 && key_number < 128 && p.input.held_keys[key_number] != 0;
}

bool quit_requested(Player& p) { return p.start.alt_x || (key_held(p, 1) && key_held(p, 29)); }

}  // namespace ornqx
