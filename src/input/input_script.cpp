// Scripted input (ORNQX_INPUT): one event a line, "FRAME EVENT ARGS", fed
// through the event pump at the start of that frame, before the platform's
// own events. Modifier state for scripted keys is kept here, as the
// keyboard would keep it.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "runtime/player.h"

namespace ornqx {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Takes the next blank-separated word off the front of s.
std::string_view next_word(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  size_t end = s.find_first_of(" \t");
  std::string_view w = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  return w;
}

bool to_int(std::string_view w, int64_t& out) {
  if (w.empty()) return false;
  auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc{} && ptr == w.data() + w.size();
}

// Numeric arguments may be followed by a comment.
std::string_view drop_comment(std::string_view s) {
  size_t hash = s.find('#');
  return trim(hash == std::string_view::npos ? s : s.substr(0, hash));
}

bool fits_int32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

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

// mouse_move X Y, button_down N, button_up N, quit.
bool parse_pointer_event(std::string_view kind, std::string_view rest, InputEvent& ev, const char*& why) {
  int64_t a = 0, b = 0;
  if (kind == "mouse_move") {
    if (!to_int(next_word(rest), a) || !to_int(next_word(rest), b) || !trim(rest).empty() || !fits_int32(a) ||
        !fits_int32(b))
      return why = "mouse_move takes two whole numbers", false;
    ev.kind = EventKind::mouse_move;
    ev.x = static_cast<int32_t>(a);
    ev.y = static_cast<int32_t>(b);
    return true;
  }
  if (kind == "button_down" || kind == "button_up") {
    if (!to_int(next_word(rest), a) || !trim(rest).empty() || !fits_int32(a))
      return why = "a button event takes a button number", false;
    ev.kind = kind == "button_down" ? EventKind::button_down : EventKind::button_up;
    ev.which = static_cast<int32_t>(a);
    return true;
  }
  if (kind == "quit" && rest.empty()) {
    ev.kind = EventKind::quit;
    return true;
  }
  return why = "unknown event", false;
}

// Parses one line; false with `why` set when it is not a valid event.
bool parse_line(std::string_view line, ScriptEvent& out, const char*& why) {
  int64_t frame = 0;
  if (!to_int(next_word(line), frame) || frame < 0) return why = "the line must start with a frame number", false;
  out.frame = frame;
  std::string_view kind = next_word(line);
  if (kind == "key_down" || kind == "key_up") return parse_key_event(kind, line, out.ev, why);
  if (kind == "text") return parse_text_event(line, out.ev, why);
  return parse_pointer_event(kind, drop_comment(line), out.ev, why);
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

// The keyboard's modifier state after a scripted key event.
void track_modifiers(uint32_t& mods, const InputEvent& ev) {
  bool down = ev.kind == EventKind::key_down;
  if (uint32_t m = modifier_of(ev.key)) {
    mods = down ? mods | m : mods & ~m;
  } else if (down && ev.key == Key::capslock) {
    mods ^= keymod::caps;
  } else if (down && ev.key == Key::numlock) {
    mods ^= keymod::num;
  }
}

}  // namespace

std::vector<ScriptEvent> parse_input_script(const std::string& text, const std::string& source, std::FILE* errors) {
  std::vector<ScriptEvent> events;
  std::string_view all(text);
  int line_number = 0;
  while (!all.empty()) {
    size_t nl = all.find('\n');
    std::string_view line = all.substr(0, nl);
    all = nl == std::string_view::npos ? std::string_view{} : all.substr(nl + 1);
    line_number++;
    std::string_view t = trim(line);
    if (t.empty() || t.front() == '#') continue;
    ScriptEvent ev;
    const char* why = "";
    // Leading blanks only: the text event's character may itself be a blank.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (parse_line(line, ev, why))
      events.push_back(ev);
    else if (errors)
      std::fprintf(errors, "ornqx: %s line %d: %s; line ignored\n", source.c_str(), line_number, why);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return events;
}

void apply_input_script(Player& p) {
  Input& in = p.input;
  if (in.script_next >= in.script.size() || p.timing.splash_duration > 0) return;
  // The frame being started: frames already run, plus this one.
  const int64_t frame = static_cast<int64_t>(p.timing.frames) + 1;
  while (in.script_next < in.script.size() && in.script[in.script_next].frame <= frame) {
    InputEvent ev = in.script[in.script_next++].ev;
    if (ev.kind == EventKind::key_down || ev.kind == EventKind::key_up) {
      track_modifiers(in.script_mods, ev);
      ev.mods = in.script_mods;
    }
    handle_event(p, ev);
  }
}

}  // namespace ornqx
