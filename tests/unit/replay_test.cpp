// Session recordings: the lines a recording adds to the input script, the
// refusal of damaged ones, and a session recorded through a platform the
// test drives (events at several pumps of a frame, a clock that moves,
// modifiers the keys alone would not give) replayed to the same view.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "input_fixture.h"
#include "replay/session.h"

namespace ornqx {
namespace {

using testing::FakePlatform;
using testing::make_player;

// The loop runs from Key::a up to, but not including, Key::other, so it relies on the named keys
// lying between those two values without gaps. A key added in that range is tested without a
// change here.
TEST(Recording, EveryKeyNameReadsBackAsItsKey) {
  for (int k = static_cast<int>(Key::a); k < static_cast<int>(Key::other); k++) {
    const Key key = static_cast<Key>(k);
    char name[64];
    // An assert, not an expect: if no name were written, the lines below would read an unset
    // buffer.
    ASSERT_TRUE(key_name(key, name, sizeof name)) << k;
    const KeyCode back = key_from_name(name);
    EXPECT_EQ(back.key, key) << name;
    EXPECT_EQ(back.hardware, hardware_code(key)) << name;
  }
  char name[64];
  // Key::other stands for keys without a name, so key_name must report failure for it. Recordings
  // write such a key by its number instead.
  EXPECT_FALSE(key_name(Key::other, name, sizeof name));
}

// Events as a session gives them, written and read back: the same events
// at the same frames and pumps, with the modifiers they carried.
TEST(Recording, EventsWrittenReadBackTheSame) {
  // Each call starts from a fresh ScriptEvent, so a field set for one event cannot leak into the
  // next.
  auto event = [](int64_t frame, uint32_t pump, EventKind kind) {
    ScriptEvent e;
    e.frame = frame;
    e.pump = pump;
    e.ev.kind = kind;
    return e;
  };
  std::vector<ScriptEvent> written;
  ScriptEvent e = event(1, 0, EventKind::key_down);
  // given_mods is not set here, so the comparison at the end leaves this event's modifiers out.
  e.ev.key = Key::lshift, e.ev.hardware = hardware_code(Key::lshift);
  written.push_back(e);
  e = event(1, 1, EventKind::key_down);  // a key without a name, with Caps Lock already on
  e.ev.key = Key::other, e.ev.hardware = 200, e.ev.mods = keymod::caps | keymod::lshift, e.given_mods = true;
  written.push_back(e);
  // These characters are awkward in a text line: space and tab separate words, # starts a comment,
  // and 127 is the highest code that text_code takes. 'A' is the plain case among them.
  for (uint8_t c : {uint8_t{' '}, uint8_t{'#'}, uint8_t{'A'}, uint8_t{9}, uint8_t{127}}) {
    e = event(1, 1, EventKind::text);
    e.ev.text = c;
    written.push_back(e);
  }
  e = event(2, 2, EventKind::mouse_move);
  // A negative position and one above 65535 show that coordinates keep their sign and are not cut
  // to 16 bits.
  e.ev.x = -5, e.ev.y = 70000;
  written.push_back(e);
  e = event(2, 2, EventKind::button_up);
  e.ev.which = 3;
  written.push_back(e);
  e = event(3, 0, EventKind::joy_axis);
  // -32768 is the lowest 16-bit value, whose positive counterpart would not fit in 16 bits.
  e.ev.which = 1, e.ev.value = -32768;
  written.push_back(e);
  e = event(3, 0, EventKind::joy_button_down);
  e.ev.which = 7;
  written.push_back(e);
  e = event(3, 4, EventKind::key_up);
  // Modifiers given as 0 are not the same as modifiers not given: the reader must hand back
  // given_mods as true with an empty set.
  e.ev.key = Key::kp_enter, e.ev.hardware = hardware_code(Key::kp_enter), e.ev.mods = 0, e.given_mods = true;
  written.push_back(e);
  written.push_back(event(4, 0, EventKind::focus_lost));
  written.push_back(event(4, 0, EventKind::focus_gained));
  written.push_back(event(4, 0, EventKind::quit));

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // These two variables follow what the reader will assume: a pump line holds for the rest of its
  // frame, and a new frame starts again at pump 0. The -1 matches no frame, so the first event is
  // compared with pump 0.
  int64_t pump_frame = -1;
  uint32_t pump = 0;
  for (const ScriptEvent& w : written) {
    const uint32_t read_pump = w.frame == pump_frame ? pump : 0;
    // A pump line is asked for just where the reader would assume another pump. The first event at
    // 1/1 needs one and the next at 1/1 does not; 2/2 needs one again because the frame changed;
    // 3/0 needs none.
    ASSERT_TRUE(write_script_event(f, w, w.pump != read_pump));
    if (w.pump != read_pump) pump_frame = w.frame, pump = w.pump;
  }
  std::rewind(f);
  std::string text;
  // The character is held in an int so that EOF stays distinct from a byte of 255.
  for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(f);

  Recording r;
  std::string error;
  ASSERT_TRUE(read_recording(text, r, error)) << error << "\n" << text;
  // The sizes must agree before the loop below indexes both lists with the same i.
  ASSERT_EQ(r.events.size(), written.size()) << text;
  for (size_t i = 0; i < written.size(); i++) {
    const ScriptEvent &a = written[i], &b = r.events[i];
    SCOPED_TRACE(text);
    EXPECT_EQ(b.frame, a.frame) << i;
    EXPECT_EQ(b.pump, a.pump) << i;
    EXPECT_EQ(b.ev.kind, a.ev.kind) << i;
    EXPECT_EQ(b.ev.key, a.ev.key) << i;
    EXPECT_EQ(b.ev.hardware, a.ev.hardware) << i;
    EXPECT_EQ(b.ev.text, a.ev.text) << i;
    EXPECT_EQ(b.ev.x, a.ev.x) << i;
    EXPECT_EQ(b.ev.y, a.ev.y) << i;
    EXPECT_EQ(b.ev.which, a.ev.which) << i;
    EXPECT_EQ(b.ev.value, a.ev.value) << i;
    EXPECT_EQ(b.given_mods, a.given_mods) << i;
    // Without given_mods the modifiers are left to be worked out from the keys, so the field is
    // compared just for events that carry them.
    if (a.given_mods) {
      EXPECT_EQ(b.ev.mods, a.ev.mods) << i;
    }
  }
  // The system's own repeats are not written.
  e = event(5, 0, EventKind::key_down);
  e.ev.key = Key::a, e.ev.repeat = true;
  std::FILE* none = std::tmpfile();
  EXPECT_FALSE(write_script_event(none, e, false));
  std::fclose(none);
}

TEST(Recording, LinesOfARecordingAreReadPastByTheInputScript) {
  // Of all these lines two become events. The pump line is not an event itself but sets the pump
  // of what follows it, so key_down lands on pump 0 and key_up on pump 1 of the same frame.
  const auto events = parse_input_script(
      "0 start 0\n0 seed 12\n0 setting ORNQX_SPLASH 0\n0 joystick none\n1 clock 5 6*3\n1 key_down a\n"
      "1 pump 1\n1 key_up a\n2 end 0\n",
      "script", nullptr);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].pump, 0u);
  EXPECT_EQ(events[1].pump, 1u);
}

TEST(Recording, TheRecordingsOwnLinesAreRead) {
  Recording r;
  std::string error;
  // The seed is the largest 32-bit value. Frame 501 has two clock lines, which must be joined, and
  // the last clock line ends in a comment.
  ASSERT_TRUE(read_recording("# made by a test\n0 start 500\n0 seed 4294967295\n0 joystick controller\n"
                             "0 setting ORNQX_MAX_FRAMES 90\n501 clock 1 2*3\n501 clock 9\n503 clock 4*2 # c\n"
                             "0 video window\n0 hot_key pause none code 72\n0 hot_key snapshot ctrl+alt P\n"
                             "0 hot_key fullscreen alt Keypad Enter\n0 hot_key_button quit 6\n502 sound 3 0*2\n590 end 3\n",
                             r, error))
      << error;
  EXPECT_EQ(r.start_frame, 500);
  EXPECT_TRUE(r.has_seed);
  EXPECT_EQ(r.seed, 4294967295u);
  EXPECT_EQ(r.joystick, RecordedJoystick::controller);
  ASSERT_EQ(r.settings.size(), 1u);
  EXPECT_STREQ(r.settings[0].first->variable, "ORNQX_MAX_FRAMES");
  EXPECT_EQ(r.settings[0].second, "90");
  // Three clock lines give two frames, 501 and 503. Frame 501 holds three runs, collected from
  // both its lines: 1, 2*3 and 9.
  ASSERT_EQ(r.clock.frames.size(), 2u);
  EXPECT_EQ(r.clock.frames[0].end_run - r.clock.frames[0].first_run, 3u);
  ASSERT_EQ(r.sound.frames.size(), 1u);
  // "3 0*2" is two runs: a number by itself and a repeated one.
  EXPECT_EQ(r.sound.runs.size(), 2u);
  EXPECT_TRUE(r.has_video && r.windowed);
  ASSERT_TRUE(r.has_hot_keys);
  const auto& pause = r.hot_keys[static_cast<size_t>(HotKey::pause)].keys;
  ASSERT_EQ(pause.size(), 1u);
  // A hot key given by code has no named key, so it reads back as Key::other, and the hardware
  // number 72 is what identifies it.
  EXPECT_EQ(pause[0].key, Key::other);
  EXPECT_EQ(pause[0].hardware, 72);
  const auto& snapshot = r.hot_keys[static_cast<size_t>(HotKey::snapshot)].keys;
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot[0].key, Key::p);
  // Names joined with + become one set of bits. The key name is the rest of the line, so "Keypad
  // Enter" below may contain a space.
  EXPECT_EQ(snapshot[0].mods, hot_mod::ctrl | hot_mod::alt);
  EXPECT_EQ(r.hot_keys[static_cast<size_t>(HotKey::fullscreen)].keys.at(0).key, Key::kp_enter);
  EXPECT_EQ(r.hot_keys[static_cast<size_t>(HotKey::quit)].buttons, std::vector<int>{6});
  EXPECT_TRUE(r.has_end);
  // The frame comes from the number at the start of the end line, the status from its argument.
  EXPECT_EQ(r.end_frame, 590);
  EXPECT_EQ(r.end_status, 3);
}

TEST(Recording, ADamagedRecordingIsRefusedNamingTheLine) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"1 key_down a\n1 key_down Nosuchkey\n", "line 2: unknown key name"},
      {"0 seed 1\n\n1 jump\n", "line 3: unknown event"},
      {"x clock 1\n", "line 1: the line must start with a frame number"},
      {"1 clock 5 -3\n", "line 1: clock and sound take whole numbers"},
      {"1 clock 5*0\n", "line 1: clock and sound take whole numbers"},
      {"1 clock 5*\n", "line 1: clock and sound take whole numbers"},
      {"1 clock 99999999999\n", "line 1: clock and sound take whole numbers"},
      {"2 clock 1\n1 clock 1\n", "line 2: clock and sound lines must come in frame order"},
      {"1 sound x\n", "line 1: clock and sound take whole numbers"},
      {"0 seed 4294967296\n", "line 1: seed takes"},
      {"0 start\n", "line 1: start takes a frame count"},
      {"0 joystick two\n", "line 1: joystick is none"},
      {"0 setting ORNQX_CAPTURE dir\n", "line 1: not a setting a recording carries"},
      {"0 setting ORNQX_AUDIO disk:/tmp/x\n", "line 1: ORNQX_AUDIO may only be none"},
      {"3 end\n", "line 1: end takes an exit status"},
      {"0 video tv\n", "line 1: video is window or headless"},
      {"0 hot_key jump none a\n", "line 1: not the name of a hot key"},
      {"0 hot_key pause meta a\n", "line 1: hot_key modifiers are none"},
      {"0 hot_key pause none Nosuchkey\n", "line 1: unknown key name"},
      {"0 hot_key pause none code 300\n", "line 1: a hot key's code"},
      {"0 hot_key_button pause x\n", "line 1: hot_key_button takes a button number"},
      {"1 mods caps\n1 mouse_move 1 1\n", "line 2: a mods line must come right before a key event"},
      {"1 mods caps\n2 key_down a\n", "line 2: a mods line must come right before a key event"},
      {"1 mods caps\n", "line 1: a mods line must come right before a key event"},
      {"1 mods shift\n", "line 1: mods takes modifier names"},
      {"1 pump -1\n", "line 1: pump takes a pump number"},
      {"1 key_down_code 256\n", "line 1: a key code is a whole number from 0 to 255"},
      {"1 text_code 0\n", "line 1: text_code takes a character code from 1 to 127"},
      {"1 joy_axis 1\n", "line 1: joy_axis takes an axis and a value"},
      {std::string("1 quit\n1 te\0t a\n", 15), "line 2: the line holds a zero byte"},
  };
  for (const auto& c : cases) {
    // A new Recording for each case keeps what an earlier, half-read text left behind out of the
    // next one.
    Recording r;
    std::string error;
    EXPECT_FALSE(read_recording(c.text, r, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got \"" << error << "\" for:\n" << c.text;
  }
}

// What the game sees at one pump.
struct View {
  // The clock is part of the view, so a replay must reproduce the times the program read as well
  // as its input.
  int32_t ascii, scan_code, shift_state, mouse_x, left;
  uint8_t held_a;
  uint32_t clock;
  bool operator==(const View&) const = default;
};

// Used by EXPECT_EQ to print views that differ. held_a is turned into an int because a uint8_t
// would be printed as a character.
std::ostream& operator<<(std::ostream& o, const View& v) {
  return o << "{ascii " << v.ascii << " scan " << v.scan_code << " shift " << v.shift_state << " x " << v.mouse_x
           << " left " << v.left << " a " << int(v.held_a) << " clock " << v.clock << "}";
}

// Runs `frames` frames of three pumps each (the frame's start, after its
// wait, where the pointer is drawn), reading the clock between them, with
// a state loaded on the way; `live` gives the platform's events for a
// frame and pump.
template <typename Live>
std::vector<View> run_session(Player& p, FakePlatform* fake, int frames, Live live) {
  std::vector<View> seen;
  for (int f = 0; f < frames; f++) {
    // Both cells are cleared at the start of a frame, so a value seen in a view came from a pump
    // of that same frame. Shift state, pointer and held keys carry over.
    p.vm.mem[global::ascii] = 0;
    p.vm.mem[global::scan_code] = 0;
    for (uint32_t pump = 0; pump < 3; pump++) {
      // The loop counts from 0 but the session's frames from 1, hence f + 1. In a replay `fake` is
      // null: no live events are given, and both input and clock must come from the recording.
      if (fake) live(*fake, f + 1, pump);
      poll_input(p);
      const uint32_t clock = p.platform->ticks();
      // The clock moves after it was read, by an uneven step: 7, 8 and 9 in the first frame, 10,
      // 11 and 12 in the second.
      if (fake) fake->now += 7 + f * 3 + pump;  // a clock that no virtual one would give
      const int32_t* m = p.vm.mem + global::mouse;
      seen.push_back({p.vm.mem[global::ascii], p.vm.mem[global::scan_code], p.vm.mem[global::shift_state],
                      m[global::mouse_field::x], m[global::mouse_field::left], p.input.held_keys[30], clock});
    }
    // A state of frame 3 loaded at the end of frame 9: the frame count goes
    // back, the session's frames go on.
    p.timing.frames = f == 8 ? 3 : p.timing.frames + 1;
    // frames_run does not jump back with the loaded state. After 14 frames it is 14 while
    // timing.frames is 8, so events and the end line must be placed by frames_run.
    p.timing.frames_run++;
  }
  return seen;
}

// The modifiers are passed in apart from the key, so a test can give an event a state that no
// earlier key event explains.
InputEvent key(EventKind kind, Key k, uint32_t mods, bool repeat = false) {
  InputEvent ev;
  ev.kind = kind;
  ev.key = k;
  ev.hardware = hardware_code(k);
  ev.mods = mods;
  ev.repeat = repeat;
  return ev;
}

TEST(Recording, ASessionReplaysAsItRan) {
  const std::string path = (std::filesystem::temp_directory_path() / "ornqx_replay_test.txt").string();
  auto live = [](FakePlatform& fake, int frame, uint32_t pump) {
    InputEvent ev;
    if (frame == 2 && pump == 1) {
      // Caps Lock was on before the session: the keys alone would not say so.
      fake.events.push_back(key(EventKind::key_down, Key::a, keymod::caps));
      ev.kind = EventKind::text, ev.text = 'A';
      fake.events.push_back(ev);
    }
    if (frame == 3 && pump == 2) {
      fake.events.push_back(key(EventKind::key_down, Key::a, keymod::caps, true));  // the system's repeat
      ev.kind = EventKind::text, ev.text = 'A';
      fake.events.push_back(ev);
      ev.kind = EventKind::mouse_move, ev.x = 123, ev.y = 4;
      fake.events.push_back(ev);
      // Starts over from an empty event so the pointer position is not carried into the button
      // event.
      ev = InputEvent{};
      ev.kind = EventKind::button_down, ev.which = 1;
      fake.events.push_back(ev);
    }
    if (frame == 12 && pump == 1) fake.events.push_back(key(EventKind::key_up, Key::a, keymod::caps));
    if (frame == 13 && pump == 0) fake.events.push_back(key(EventKind::key_down, Key::lshift, keymod::caps | keymod::lshift));
  };

  FakePlatform* fake = nullptr;
  auto recorded = make_player(&fake);
  // The file must be set before start_session. Both halves of the test keep the same order:
  // start_session, attach_session, session_seed, the frames.
  recorded->settings.record_file = path;
  start_session(*recorded);
  // The script drives the session beside the live input.
  recorded->input.script = parse_input_script("4 key_down b\n5 key_up b\n", "script");
  attach_session(*recorded);
  // While recording, the seed offered is the one used. The replay below offers 1 and must still
  // get 777.
  EXPECT_EQ(session_seed(*recorded, 777), 777u);
  const std::vector<View> first = run_session(*recorded, fake, 14, live);
  // Writes the end line with the status, so the file is read back after this call.
  finish_session(*recorded, 5);

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Caps Lock came with no key event of its own, so the file must state it in a mods line. The end
  // line must carry frame 14, not the count that jumped back.
  EXPECT_NE(text.str().find("mods caps"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("pump 2"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("14 end 5"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("13 key_down Left Shift"), std::string::npos) << text.str();

  auto replayed = make_player();
  replayed->settings.replay_file = path;
  start_session(*replayed);
  attach_session(*replayed);
  EXPECT_EQ(session_seed(*replayed, 1), 777u);
  const std::vector<View> again = run_session(*replayed, nullptr, 14, live);
  // Compares all 42 views, three for each of the 14 frames, with the clock included.
  EXPECT_EQ(again, first) << text.str();
  // The view holds what was recorded: the repeat's text was not passed on,
  // the script's key came at its frame.
  EXPECT_EQ(first[3 * 1 + 1].ascii, 'A');
  // A view's index is 3 * (frame - 1) + pump, so this is frame 3, pump 2.
  EXPECT_EQ(first[3 * 2 + 2].ascii, 0);
  // Frame 4, pump 0: 48 is the scan code of B, pressed by the script and not by the live events.
  // The replay has no script of its own, so the recording must hold that key too.
  EXPECT_EQ(first[3 * 3].scan_code, 48);
  EXPECT_NE(first[3 * 2 + 2].left, 0);
  std::remove(path.c_str());
}

TEST(Recording, AReplayFromAnotherStartFrameIsRefused) {
  const std::string path = (std::filesystem::temp_directory_path() / "ornqx_replay_start.txt").string();
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before start_session.
  std::ofstream(path) << "0 start 500\n501 key_down a\n";
  auto p = make_player();
  p->settings.replay_file = path;
  start_session(*p);
  attach_session(*p);
  ::testing::internal::CaptureStderr();
  // The start frame is checked at the first poll, not in start_session or attach_session, which
  // leaves time to load a state in between.
  EXPECT_THROW(poll_input(*p), PlayerExit);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("recorded from frame 500 on"), std::string::npos) << err;
  EXPECT_NE(err.find("--load-state"), std::string::npos) << err;
  // From the state's frame it runs.
  p->timing.frames = 500;
  // With 500 frames completed, the poll belongs to frame 501, so the recorded key_down a is
  // delivered at once and shows up as held key 30.
  EXPECT_NO_THROW(poll_input(*p));
  EXPECT_EQ(p->input.held_keys[30], 1);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace ornqx
