// Scripted input (ORNQX_INPUT) and session recordings (--record, --replay)
// share one format: one line each, "FRAME KIND ARGS", '#' starts a comment
// line, blank lines are skipped. FRAME counts the frames that ran since the
// start (1 = the first); an event is applied at the start of its frame,
// before the platform's own events, through the same event pump.
//
// Events:
//   key_down NAME, key_up NAME   NAME (the rest of the line) is a key name as
//                                SDL reads it: a, Escape, Left Shift, Return
//   key_down_code N, key_up_code N
//                                a key the player has no name for, by the
//                                byte (0..255) that stands for its physical key
//   text C                       one typed 7-bit character (may be a blank)
//   text_code N                  the same by its code (1..127), for the
//                                characters a text line cannot hold
//   mouse_move X Y               the pointer, in game pixels
//   button_down N, button_up N   1 left, 2 middle, 3 right
//   joy_button_down N, joy_button_up N, joy_axis A V
//                                the scripted joystick (see `joystick`)
//   quit                         the window's close request
//   focus_gained, focus_lost     the window got the keyboard, or lost it
// Lines that say how the event lines after them are applied:
//   pump K       the following events of this frame wait for the frame's
//                pump K: 0 is its start, 1 comes after the wait for the
//                frame's time, 2 where the pointer is drawn, more while the
//                game is paused. A recording needs them; until a pump line,
//                a frame's events are for pump 0.
//   mods NAMES   the keyboard's modifier state that the next line, a key
//                event of the same frame, carries (lshift rshift lctrl rctrl
//                lalt ralt num caps, or none). Without it a scripted key
//                carries the modifiers that the script's own keys hold.
// Lines of a recording, read past by the input script (replay/recording.h):
//   start N, seed S, setting NAME VALUE, video KIND, hot_key ..., joystick
//   KIND, clock T ..., sound V ..., end S.
#include <algorithm>
#include <cstdio>

#include "input/script_text.h"
#include "replay/session.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

constexpr const char* kRecordingLines[] = {"start",    "seed",  "setting", "video", "hot_key", "hot_key_button",
                                           "joystick", "clock", "sound",   "end",   "arguments"};

struct ModifierName {
  const char* name;
  uint32_t bit;
};
constexpr ModifierName kModifierNames[] = {
    {"lshift", keymod::lshift}, {"rshift", keymod::rshift}, {"lctrl", keymod::lctrl}, {"rctrl", keymod::rctrl},
    {"lalt", keymod::lalt},     {"ralt", keymod::ralt},     {"num", keymod::num},     {"caps", keymod::caps},
};

using script_text::next_word;
using script_text::trim;

bool to_int(std::string_view w, int64_t& out) { return script_text::whole_number(w, INT64_MIN, INT64_MAX, out); }

// Numeric arguments may be followed by a comment.
std::string_view drop_comment(std::string_view s) {
  size_t hash = s.find('#');
  return trim(hash == std::string_view::npos ? s : s.substr(0, hash));
}

// Whole numbers in [lo, hi], as many as `out` holds and nothing after them.
template <size_t N>
bool read_numbers(std::string_view rest, int64_t lo, int64_t hi, int64_t (&out)[N]) {
  rest = drop_comment(rest);
  for (int64_t& v : out)
    if (!to_int(next_word(rest), v) || v < lo || v > hi) return false;
  return trim(rest).empty();
}

// key_down NAME, key_up NAME: the name is the rest of the line; a comment
// may follow it, unless the whole rest names a key ("#", "Keypad #").
bool parse_key_event(std::string_view kind, std::string_view line, InputEvent& ev, const char*& why) {
  std::string name(trim(line));
  ev.kind = kind == "key_down" ? EventKind::key_down : EventKind::key_up;
  KeyCode code = name.empty() ? KeyCode{} : key_from_name(name.c_str());
  if (code.key == Key::none) {
    size_t hash = name.find(" #");
    if (hash == std::string::npos) hash = name.find("\t#");
    if (hash != std::string::npos) {
      name = std::string(trim(std::string_view(name).substr(0, hash)));
      code = name.empty() ? KeyCode{} : key_from_name(name.c_str());
    }
  }
  if (code.key == Key::none) return why = "unknown key name", false;
  ev.key = code.key;
  ev.hardware = code.hardware;
  return true;
}

// text C: the character is the one after the separating blank (it may be a
// blank); a comment may follow after another blank.
bool parse_text_event(std::string_view line, InputEvent& ev, const char*& why) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string_view after = line.size() > 2 ? line.substr(2) : std::string_view{};
  const bool one_char = after.empty() || ((after[0] == ' ' || after[0] == '\t') && drop_comment(after).empty());
  if (line.size() < 2 || (line[0] != ' ' && line[0] != '\t') || !one_char ||
      static_cast<unsigned char>(line[1]) >= 128)
    return why = "text takes one 7-bit character", false;
  ev.kind = EventKind::text;
  ev.text = static_cast<uint8_t>(line[1]);
  return true;
}

// The events given by numbers: the pointer, the buttons, the joystick,
// keys and text by their codes, and quit.
bool parse_numeric_event(std::string_view kind, std::string_view rest, InputEvent& ev, const char*& why) {
  int64_t one[1], two[2];
  if (kind == "mouse_move") {
    if (!read_numbers(rest, INT32_MIN, INT32_MAX, two)) return why = "mouse_move takes two whole numbers", false;
    ev.kind = EventKind::mouse_move;
    ev.x = static_cast<int32_t>(two[0]);
    ev.y = static_cast<int32_t>(two[1]);
    return true;
  }
  if (kind == "button_down" || kind == "button_up" || kind == "joy_button_down" || kind == "joy_button_up") {
    if (!read_numbers(rest, INT32_MIN, INT32_MAX, one)) return why = "a button event takes a button number", false;
    ev.kind = kind == "button_down"       ? EventKind::button_down
              : kind == "button_up"       ? EventKind::button_up
              : kind == "joy_button_down" ? EventKind::joy_button_down
                                          : EventKind::joy_button_up;
    ev.which = static_cast<int32_t>(one[0]);
    return true;
  }
  if (kind == "joy_axis") {
    if (!read_numbers(rest, INT32_MIN, INT32_MAX, two)) return why = "joy_axis takes an axis and a value", false;
    ev.kind = EventKind::joy_axis;
    ev.which = static_cast<int32_t>(two[0]);
    ev.value = static_cast<int32_t>(two[1]);
    return true;
  }
  if (kind == "key_down_code" || kind == "key_up_code") {
    if (!read_numbers(rest, 0, 255, one)) return why = "a key code is a whole number from 0 to 255", false;
    ev.kind = kind == "key_down_code" ? EventKind::key_down : EventKind::key_up;
    ev.key = Key::other;
    ev.hardware = static_cast<uint8_t>(one[0]);
    return true;
  }
  if (kind == "text_code") {
    if (!read_numbers(rest, 1, 127, one)) return why = "text_code takes a character code from 1 to 127", false;
    ev.kind = EventKind::text;
    ev.text = static_cast<uint8_t>(one[0]);
    return true;
  }
  const EventKind bare = kind == "quit"           ? EventKind::quit
                         : kind == "focus_gained" ? EventKind::focus_gained
                         : kind == "focus_lost"   ? EventKind::focus_lost
                                                  : EventKind::none;
  if (bare != EventKind::none && drop_comment(rest).empty()) {
    ev.kind = bare;
    return true;
  }
  return why = "unknown event", false;
}

bool parse_modifiers(std::string_view rest, uint32_t& mods) {
  rest = drop_comment(rest);
  mods = 0;
  if (rest == "none") return true;
  if (rest.empty()) return false;
  for (std::string_view w = next_word(rest); !w.empty(); w = next_word(rest)) {
    const auto* m = std::find_if(std::begin(kModifierNames), std::end(kModifierNames),
                                 [&](const ModifierName& n) { return w == n.name; });
    if (m == std::end(kModifierNames)) return false;
    mods |= m->bit;
  }
  return true;
}

uint32_t modifier_of(Key key) {
  switch (key) {
    case Key::lshift: return keymod::lshift;
    case Key::rshift: return keymod::rshift;
    case Key::lctrl: return keymod::lctrl;
    case Key::rctrl: return keymod::rctrl;
    case Key::lalt: return keymod::lalt;
    case Key::ralt: return keymod::ralt;
    default: return 0;
  }
}

bool is_key_event(const InputEvent& ev) { return ev.kind == EventKind::key_down || ev.kind == EventKind::key_up; }

// The event line itself, without its pump and mods lines.
bool write_event_line(std::FILE* out, int64_t frame, const InputEvent& ev) {
  const long long f = frame;
  const bool down = ev.kind == EventKind::key_down;
  switch (ev.kind) {
    case EventKind::key_down:
    case EventKind::key_up: {
      if (ev.repeat || ev.key == Key::none) return false;
      char name[64];
      if (ev.key != Key::other && key_name(ev.key, name, sizeof name))
        std::fprintf(out, "%lld %s %s\n", f, down ? "key_down" : "key_up", name);
      else
        std::fprintf(out, "%lld %s %d\n", f, down ? "key_down_code" : "key_up_code", ev.hardware);
      return true;
    }
    case EventKind::text:
      if (ev.text > ' ' && ev.text < 127)
        std::fprintf(out, "%lld text %c\n", f, ev.text);
      else if (ev.text > 0 && ev.text < 128)
        std::fprintf(out, "%lld text_code %d\n", f, ev.text);
      else
        return false;
      return true;
    case EventKind::mouse_move: std::fprintf(out, "%lld mouse_move %d %d\n", f, ev.x, ev.y); return true;
    case EventKind::button_down: std::fprintf(out, "%lld button_down %d\n", f, ev.which); return true;
    case EventKind::button_up: std::fprintf(out, "%lld button_up %d\n", f, ev.which); return true;
    case EventKind::joy_button_down: std::fprintf(out, "%lld joy_button_down %d\n", f, ev.which); return true;
    case EventKind::joy_button_up: std::fprintf(out, "%lld joy_button_up %d\n", f, ev.which); return true;
    case EventKind::joy_axis: std::fprintf(out, "%lld joy_axis %d %d\n", f, ev.which, ev.value); return true;
    case EventKind::quit: std::fprintf(out, "%lld quit\n", f); return true;
    case EventKind::focus_gained: std::fprintf(out, "%lld focus_gained\n", f); return true;
    case EventKind::focus_lost: std::fprintf(out, "%lld focus_lost\n", f); return true;
    default: return false;
  }
}

}  // namespace

void track_script_modifiers(uint32_t& mods, const InputEvent& ev) {
  bool down = ev.kind == EventKind::key_down;
  if (uint32_t m = modifier_of(ev.key)) {
    mods = down ? mods | m : mods & ~m;
  } else if (down && ev.key == Key::capslock) {
    mods ^= keymod::caps;
  } else if (down && ev.key == Key::numlock) {
    mods ^= keymod::num;
  }
}

ScriptLineReader::Line ScriptLineReader::read(std::string_view line, ScriptEvent& out) {
  if (std::string_view t = trim(line); t.empty() || t.front() == '#') return Line::skip;
  // Leading blanks only: the text event's character may itself be a blank.
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (!to_int(next_word(line), frame) || frame < 0) return why = "the line must start with a frame number", Line::bad;
  kind = next_word(line);
  args = line;
  if (mods_pending_ && (frame != mods_frame_ || (kind != "key_down" && kind != "key_up" &&
                                                 kind != "key_down_code" && kind != "key_up_code"))) {
    mods_pending_ = false;
    return why = "a mods line must come right before a key event of its frame", Line::bad;
  }
  if (kind == "pump") {
    int64_t k[1];
    if (!read_numbers(line, 0, UINT32_MAX, k)) return why = "pump takes a pump number", Line::bad;
    pump_frame_ = frame;
    pump_ = static_cast<uint32_t>(k[0]);
    return Line::skip;
  }
  if (kind == "mods") {
    if (!parse_modifiers(line, mods_)) return why = "mods takes modifier names (lshift ... caps) or none", Line::bad;
    mods_pending_ = true;
    mods_frame_ = frame;
    return Line::skip;
  }
  out = ScriptEvent{};
  out.frame = frame;
  out.pump = frame == pump_frame_ ? pump_ : 0;
  bool ok;
  if (kind == "key_down" || kind == "key_up")
    ok = parse_key_event(kind, line, out.ev, why);
  else if (kind == "text")
    ok = parse_text_event(line, out.ev, why);
  else if (std::find(std::begin(kRecordingLines), std::end(kRecordingLines), kind) != std::end(kRecordingLines))
    return Line::other;
  else
    ok = parse_numeric_event(kind, line, out.ev, why);
  if (!ok) return Line::bad;
  if (mods_pending_) {
    mods_pending_ = false;
    out.given_mods = true;
    out.ev.mods = mods_;
  }
  return Line::event;
}

void sort_script(std::vector<ScriptEvent>& events) {
  std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.pump < b.pump;
  });
}

std::vector<ScriptEvent> parse_input_script(const std::string& text, const std::string& source, std::FILE* errors) {
  std::vector<ScriptEvent> events;
  std::string_view all(text);
  ScriptLineReader reader;
  int line_number = 0;
  while (!all.empty()) {
    size_t nl = all.find('\n');
    std::string_view line = all.substr(0, nl);
    all = nl == std::string_view::npos ? std::string_view{} : all.substr(nl + 1);
    line_number++;
    ScriptEvent ev;
    const ScriptLineReader::Line kind = reader.read(line, ev);
    if (kind == ScriptLineReader::Line::event)
      events.push_back(ev);
    else if (kind == ScriptLineReader::Line::bad && errors)
      std::fprintf(errors, "ornqx: %s line %d: %s; line ignored\n", source.c_str(), line_number, reader.why);
  }
  sort_script(events);
  return events;
}

bool write_script_event(std::FILE* out, const ScriptEvent& e, bool pump_changed) {
  const InputEvent& ev = e.ev;
  if (ev.kind == EventKind::none || ((ev.kind == EventKind::key_down || ev.kind == EventKind::key_up) &&
                                     (ev.repeat || ev.key == Key::none)))
    return false;
  const long long f = e.frame;
  if (pump_changed) std::fprintf(out, "%lld pump %u\n", f, e.pump);
  if (e.given_mods && is_key_event(ev)) {
    std::fprintf(out, "%lld mods", f);
    if (ev.mods == 0) std::fputs(" none", out);
    for (const ModifierName& m : kModifierNames)
      if (ev.mods & m.bit) std::fprintf(out, " %s", m.name);
    std::fputc('\n', out);
  }
  return write_event_line(out, e.frame, ev);
}

void apply_input_script(Player& p) {
  Input& in = p.input;
  if (p.timing.splash_duration > 0) return;
  // The frame being started: frames already run, plus this one (a session
  // counts on over a state loaded during it).
  const int64_t frame = p.session ? session_frame(p) : static_cast<int64_t>(p.timing.frames) + 1;
  if (frame != in.pump_frame) {
    in.pump_frame = frame;
    in.pump = 0;
  } else {
    in.pump++;
  }
  while (in.script_next < in.script.size()) {
    const ScriptEvent& next = in.script[in.script_next];
    if (next.frame > frame || (next.frame == frame && next.pump > in.pump)) break;
    InputEvent ev = next.ev;
    in.script_next++;
    if (is_key_event(ev)) {
      if (next.given_mods) {
        in.script_mods = ev.mods;
      } else {
        track_script_modifiers(in.script_mods, ev);
        ev.mods = in.script_mods;
      }
    }
    handle_event(p, ev);
  }
}

}  // namespace ornqx
