// Reading a recording back: the input script's lines through its own
// reader, and the lines only a recording has. Any bad line refuses the
// whole recording, with the line's number and what is wrong.
#include <algorithm>
#include <cstring>

#include "input/script_text.h"
#include "replay/session.h"

namespace ornqx {

namespace {

// The settings a recording may carry: those that change what the game sees.
constexpr std::string_view kRecordedSettings[] = {"ORNQX_SPLASH",   "ORNQX_MAX_FRAMES",      "ORNQX_FILES",
                                                  "ORNQX_WATCHDOG", "ORNQX_PAUSE_UNFOCUSED", "ORNQX_AUDIO"};

struct HotModName {
  std::string_view name;
  uint8_t bit;
};
// The same names write_hot_keys joins with +; a modifier added there needs an entry here to be
// read back.
constexpr HotModName kHotModNames[] = {{"ctrl", hot_mod::ctrl}, {"alt", hot_mod::alt}, {"shift", hot_mod::shift}};

using script_text::next_word;
using script_text::trim;
using script_text::whole_number;

// One number as the rest of the line.
bool only_number(std::string_view rest, int64_t lo, int64_t hi, int64_t& out) {
  // The order matters: next_word takes the number off rest first, so what trim then sees is only
  // what follows it. "12 5" is refused for the 5 left over.
  return whole_number(next_word(rest), lo, hi, out) && trim(rest).empty();
}

// Fills one Recording from the lines the script reader does not handle itself. It holds the
// Recording by reference, so that must outlive it. A repeated seed, start or end line replaces the
// earlier one, while hot keys, settings and values add up.
class LineReader {
 public:
  explicit LineReader(Recording& r) : r_(r) {}

  // The recording's own lines; false with `why` set when the line is bad.
  bool read(int64_t frame, std::string_view kind, std::string_view args, const char*& why) {
    args = args.substr(0, args.find('#'));  // a comment may end the line
    int64_t n = 0;
    if (kind == "arguments") {
      // The comma form sets why and then returns false; the other refusals in this class do the
      // same.
      if (!read_quoted_arguments(args, r_.arguments))
        return why = "arguments are texts in double quotes (\\\", \\\\ and \\xNN inside)", false;
      // Tells a session recorded with no arguments from a recording without the line:
      // take_recorded_arguments compares in the first case and does nothing in the second.
      r_.has_arguments = true;
      return true;
    }
    if (kind == "start") {
      if (!only_number(args, 0, INT64_MAX / 2, n)) return why = "start takes a frame count", false;
      r_.start_frame = n;
      return true;
    }
    if (kind == "seed") {
      if (!only_number(args, 0, UINT32_MAX, n)) return why = "seed takes a whole number from 0 to 4294967295", false;
      r_.has_seed = true;
      r_.seed = static_cast<uint32_t>(n);
      return true;
    }
    if (kind == "end") {
      if (!only_number(args, INT32_MIN, INT32_MAX, n)) return why = "end takes an exit status", false;
      r_.has_end = true;
      // The frame is the line's own number, so "120 end 0" means status 0 after frame 120.
      // finish_session compares both with how the replay ended.
      r_.end_frame = frame;
      r_.end_status = static_cast<int>(n);
      return true;
    }
    if (kind == "joystick") return read_joystick(trim(args), why);
    if (kind == "video") {
      const std::string_view v = trim(args);
      if (v != "window" && v != "headless") return why = "video is window or headless", false;
      r_.has_video = true;
      r_.windowed = v == "window";
      return true;
    }
    if (kind == "hot_key" || kind == "hot_key_button") return read_hot_key(kind, args, why);
    if (kind == "setting") return read_setting(args, why);
    if (kind == "sound") return read_values(r_.sound, frame, args, why);
    // Whatever kind is not named above is read as clock values, so a new kind of line needs its
    // own branch before this one.
    return read_values(r_.clock, frame, args, why);
  }

 private:
  bool read_joystick(std::string_view kind, const char*& why) {
    if (kind == "none") r_.joystick = RecordedJoystick::none;
    else if (kind == "without_hat") r_.joystick = RecordedJoystick::without_hat;
    else if (kind == "hat") r_.joystick = RecordedJoystick::hat;
    else if (kind == "controller") r_.joystick = RecordedJoystick::controller;
    else return why = "joystick is none, without_hat, hat or controller", false;
    return true;
  }

  // hot_key NAME MODS KEY, hot_key_button NAME N.
  bool read_hot_key(std::string_view kind, std::string_view args, const char*& why) {
    const HotKeySpec* entry = hot_key_by_name(std::string(next_word(args)));
    if (!entry) return why = "not the name of a hot key", false;
    HotKeyBinding& binding = r_.hot_keys[static_cast<size_t>(entry->which)];
    // With this set, start_replay replaces the run's whole set of hot keys by the recorded one,
    // not just the keys named in the file.
    r_.has_hot_keys = true;
    int64_t n = 0;
    if (kind == "hot_key_button") {
      if (!only_number(args, 0, INT32_MAX, n)) return why = "hot_key_button takes a button number", false;
      binding.buttons.push_back(static_cast<int>(n));
      return true;
    }
    KeyBinding key;
    const std::string_view mods = next_word(args);
    if (mods != "none") {
      // Takes one name off the front each time round: "ctrl+shift" gives ctrl with shift left
      // over, then shift with nothing left, which ends the loop.
      for (std::string_view rest = mods; !rest.empty();) {
        const size_t plus = rest.find('+');
        const std::string_view name = rest.substr(0, plus);
        rest = plus == std::string_view::npos ? std::string_view{} : rest.substr(plus + 1);
        const auto* m = std::find_if(std::begin(kHotModNames), std::end(kHotModNames),
                                     [&](const HotModName& h) { return h.name == name; });
        if (m == std::end(kHotModNames)) return why = "hot_key modifiers are none, or ctrl, alt, shift joined by +", false;
        key.mods |= m->bit;
      }
    }
    // The key name is the whole rest of the line, not one word, so a name with blanks in it stays
    // in one piece.
    std::string_view name = trim(args);
    // write_hot_keys uses this form for a key that is Key::other: "code 29" gives that key with
    // hardware 29. The limit of 255 keeps the cast to uint8_t from changing the number.
    if (name.substr(0, 5) == "code ") {
      if (!only_number(name.substr(5), 0, 255, n)) return why = "a hot key's code is a whole number from 0 to 255", false;
      key.key = Key::other;
      key.hardware = static_cast<uint8_t>(n);
    } else {
      const KeyCode code = name.empty() ? KeyCode{} : key_from_name(std::string(name).c_str());
      if (code.key == Key::none) return why = "unknown key name", false;
      key.key = code.key;
      key.hardware = code.hardware;
    }
    binding.keys.push_back(key);
    return true;
  }

  // Only the variable and the presence of a value are checked here; the value itself is parsed
  // when take_recorded_settings applies it, in file order. That function uses the stored entry
  // without a check, so each name in kRecordedSettings must be one that setting_by_variable finds.
  bool read_setting(std::string_view args, const char*& why) {
    const std::string_view variable = next_word(args);
    const std::string_view value = trim(args);
    if (std::find(std::begin(kRecordedSettings), std::end(kRecordedSettings), variable) ==
        std::end(kRecordedSettings))
      return why = "not a setting a recording carries", false;
    if (value.empty()) return why = "a setting needs a value", false;
    // Sound written to a file of the recording's choosing is no part of a replay.
    if (variable == "ORNQX_AUDIO" && value != "none") return why = "ORNQX_AUDIO may only be none", false;
    // The value is copied because the views point into the recording's text, which start_replay
    // drops while the Recording lives on in the session.
    r_.settings.emplace_back(setting_by_variable(variable), std::string(value));
    return true;
  }

  // clock T T*N ..., sound V V*N ...: appended to the frame's runs; frames
  // come in order.
  bool read_values(RecordedValues& to, int64_t frame, std::string_view args, const char*& why) {
    // ValueReader only ever moves forward through the frames, so an earlier frame after a later
    // one would never be found. Clock and sound are checked apart, each against its own last
    // frame.
    if (!to.frames.empty() && frame < to.frames.back().frame)
      return why = "clock and sound lines must come in frame order", false;
    // A new frame starts as an empty range at the end of runs; a further line for the same frame
    // goes on with the old entry. "3 clock 5*2 7" and then "3 clock 9" make one frame with runs 0
    // to 2 and end_run 3.
    if (to.frames.empty() || to.frames.back().frame != frame) to.frames.push_back({frame, to.runs.size(), to.runs.size()});
    for (std::string_view w = next_word(args); !w.empty(); w = next_word(args)) {
      const size_t star = w.find('*');
      int64_t value = 0, count = 1;
      // Without a star the whole word is the value and the count stays 1. A count of 0 is refused,
      // since ValueReader::next gives a run's value before it looks at the count.
      if (!whole_number(w.substr(0, star), 0, UINT32_MAX, value) ||
          (star != std::string_view::npos && !whole_number(w.substr(star + 1), 1, UINT32_MAX, count)))
        return why = "clock and sound take whole numbers (V, or V*N for N of V)", false;
      to.runs.push_back({static_cast<uint32_t>(value), static_cast<uint32_t>(count)});
    }
    to.frames.back().end_run = to.runs.size();
    return true;
  }

  Recording& r_;
};

}  // namespace

// On failure out keeps what was read before the bad line, so it is of use only when this returns
// true.
bool read_recording(const std::string& text, Recording& out, std::string& error) {
  out = Recording{};
  LineReader own(out);
  ScriptLineReader script;
  std::string_view all(text);
  int line_number = 0;
  auto refuse = [&](const char* why) {
    error = "line " + std::to_string(line_number) + ": " + why;
    return false;
  };
  while (!all.empty()) {
    const size_t nl = all.find('\n');
    const std::string_view line = all.substr(0, nl);
    // A last line without a newline is still read, and a newline at the very end adds no empty
    // line after it.
    all = nl == std::string_view::npos ? std::string_view{} : all.substr(nl + 1);
    line_number++;
    // Key names are later passed on as C strings, which a zero byte would cut short.
    if (std::memchr(line.data(), 0, line.size())) return refuse("the line holds a zero byte");
    ScriptEvent ev;
    switch (script.read(line, ev)) {
      case ScriptLineReader::Line::skip: break;
      case ScriptLineReader::Line::event: out.events.push_back(ev); break;
      case ScriptLineReader::Line::bad: return refuse(script.why);
      case ScriptLineReader::Line::other: {
        const char* why = "";
        if (!own.read(script.frame, script.kind, script.args, why)) return refuse(why);
        break;
      }
    }
  }
  // Only the end of the text shows that no key event follows, so this is asked after the loop, and
  // the error carries the last line's number.
  if (script.mods_pending()) return refuse("a mods line must come right before a key event of its frame");
  // Events are put in order here, while clock and sound lines have to be in frame order already.
  sort_script(out.events);
  return true;
}

}  // namespace ornqx
