// Keyboard, mouse and joystick: the event pump fills the key table and the
// reserved globals `ascii`, `scan_code`, `shift_state` and the mouse fields;
// the joystick is read on demand by its built-ins. Scripted input
// (ORNQX_INPUT) is fed through the same pump.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hot_keys.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace ornqx {

struct Player;

// One line of the input script: an event for the start of a frame, or for
// a later pump of it (a recording says which), and whether the line before
// it gave the keyboard's modifier state (ev.mods) instead of leaving it to
// the script's own keys.
struct ScriptEvent {
  int64_t frame = 0;
  uint32_t pump = 0;
  bool given_mods = false;
  InputEvent ev;
};

class ScriptedJoystick;

// The last key pressed repeats while it is held, after a delay.
struct KeyRepeat {
  static constexpr uint32_t delay_ms = 250, interval_ms = 30;
  bool active = false;
  Key key = Key::none;
  uint8_t hardware = 0;
  uint8_t ascii = 0;   // what the press put in `ascii`, typed text included
  uint32_t due = 0;    // clock of the next repeat
};

// The player's own hot keys as they are pressed: one-shot ones wait for the
// code that acts on them, held ones last until their key or button is let
// go, and pause holds the game between frames.
struct HotKeyState {
  uint32_t pressed = 0;  // bit per HotKey: pressed, not yet acted on
  uint32_t held = 0;     // bit per HotKey: held now
  std::array<KeyBinding, kHotKeyCount> holding_key{};  // the key holding each held hot key
  std::array<int, kHotKeyCount> holding_button{};      // or its button + 1 (0: none)
  bool paused = false;     // by the pause hot key
  bool unfocused = false;  // the window lost the keyboard and pause_unfocused is set
  bool muted = false;      // the sound is muted while paused or fast-forwarding
};

struct Input {
  uint8_t held_keys[128] = {};             // 1 while the key of that scan code is held
  int32_t last_mouse_x = 0, last_mouse_y = 0;     // pointer position at the last read_mouse
  uint32_t mods = 0;                      // modifier state of the last key event
  bool drop_text = false;                 // the next typed text came from a dropped repeat
  KeyRepeat repeat;
  std::unique_ptr<Joystick> joystick_device;
  // The joystick_device when its state comes from the script's joystick
  // events (replays and recordings), else null.
  ScriptedJoystick* scripted_joystick = nullptr;
  // Scripted input, read once at start, sorted by frame and pump.
  std::vector<ScriptEvent> script;
  size_t script_next = 0;
  uint32_t script_mods = 0;               // modifiers held by scripted keys
  // The pumps of a frame, counted from 0 at its start (the splash's are not
  // counted): where in its frame a scripted event is applied.
  int64_t pump_frame = -1;
  uint32_t pump = 0;
  HotKeyState hot_keys;
};

// Start-up: key repeat and the input script.
void init_keyboard(Player& p);
// Start-up: joystick 0, and `joystick_on`.
void init_joystick(Player& p);
// Pumps pending events (frame start, the splash, hot-key waits); applies
// the script's events for the frame being started first.
void poll_input(Player& p);
// One translated event, as the pump applies it.
void handle_event(Player& p, const InputEvent& ev);
// The hot keys' part of an event (handle_event calls it): presses and
// releases of bound keys and buttons, and the window's focus.
void hot_key_event(Player& p, const InputEvent& ev);
// True once for each press of a one-shot hot key (the code that acts on it
// asks at its own time).
bool take_hot_key(Player& p, HotKey which);
// True while a hot key is held.
bool hot_key_held(const Player& p, HotKey which);
// Whether the game is paused (the pause hot key, or the window without the
// keyboard with pause_unfocused). Runs without a window never pause: their
// input comes by frame, and a paused game counts no frames.
bool game_paused(const Player& p);
// Pumps, then clamps the pointer to the screen and publishes it.
void read_mouse(Player& p);
// Puts the pointer at (x, y): the `mouse` fields and the system pointer.
void set_mouse(Player& p, int32_t x, int32_t y);
// Frame end: if the program moved the pointer since read_mouse, move the
// system pointer there.
void set_mouse(Player& p);
// Start-up: copy the mouse x and y into the last-known position.
void init_mouse_position(Player& p);
// Quit requests: Ctrl+Esc held (whatever the quit hot key is bound to), or
// the quit flag (the quit hot key, Alt+X unless bound again; the window
// closed; the frame limit).
bool quit_requested(Player& p);
// True while the key with PC scan code `key_number` (0..127) is held.
bool key_held(const Player& p, int key_number);

// The input script: parses the text of a script. A bad line is skipped and
// reported on `errors` (with `source` and the line number; none when null).
// The lines only a recording needs (clock, seed ...) are read past.
std::vector<ScriptEvent> parse_input_script(const std::string& text, const std::string& source,
                                            std::FILE* errors = stderr);

// Reads a script one line at a time: event lines, and the lines that say
// how the event lines after them are applied (pump, mods). Other lines
// (a recording's clock, seed ...) are handed back to the caller.
class ScriptLineReader {
 public:
  enum class Line { skip, event, other, bad };
  // `line` without its newline. After Line::other, `frame`, `kind` and
  // `args` hold its parts; after Line::bad, `why` says what is wrong.
  Line read(std::string_view line, ScriptEvent& out);
  // A mods line still waits for its key event (a bad end of the script).
  bool mods_pending() const { return mods_pending_; }

  int64_t frame = 0;
  std::string_view kind, args;
  const char* why = "";

 private:
  int64_t pump_frame_ = -1;
  uint32_t pump_ = 0;
  bool mods_pending_ = false;
  int64_t mods_frame_ = 0;
  uint32_t mods_ = 0;
};

// Sorts the events by frame and pump, keeping their order within a pump.
void sort_script(std::vector<ScriptEvent>& events);

// Writes the lines that give one applied event, for a script read back by
// ScriptLineReader: a pump line first when `pump_changed`, a mods line when
// `given_mods`. Returns false when the event is one no script line gives.
bool write_script_event(std::FILE* out, const ScriptEvent& e, bool pump_changed);

// The keyboard's modifier state after a scripted key event, as the script
// keeps it for keys whose line does not give it.
void track_script_modifiers(uint32_t& mods, const InputEvent& ev);

// Applies the script's events due by the frame being started, and counts
// the frame's pumps.
void apply_input_script(Player& p);

}  // namespace ornqx
