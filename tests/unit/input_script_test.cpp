// The input script: its lines, and when its events reach the pump.
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace ornqx {
namespace {

using testing::FakePlatform;
using testing::make_player;

TEST(InputScript, ParsesEveryKindOfEvent) {
  // The text mixes the forms a line may have: leading blanks, a CRLF ending, comments after an
  // event, empty lines. In "text" followed by two spaces the second space is the character typed.
  // A # can also be a key name or part of one, as in "key_up #" and "Keypad #".
  const std::string text =
      "# a comment line\n"
      "1 key_down Left Shift\n"
      "  1 key_down a\n"
      "1 text A\n"
      "2 text  \n"
      "3 mouse_move -5 7000   # past the screen\n"
      "3 button_down 1\r\n"
      "4 button_up 3\n"
      "5 key_up #\n"
      "\n"
      "6 quit\n"
      "7 key_down Keypad #\n"
      "7 key_down Left Ctrl  # with a comment\n"
      "7 text z # typed\n";
  auto events = parse_input_script(text, "script");
  // Fourteen lines less the comment line and the empty one leave twelve events.
  ASSERT_EQ(events.size(), 12u);
  EXPECT_EQ(events[0].ev.kind, EventKind::key_down);
  EXPECT_EQ(events[0].ev.key, Key::lshift);
  EXPECT_EQ(events[1].ev.key, Key::a);
  EXPECT_EQ(events[2].ev.kind, EventKind::text);
  EXPECT_EQ(events[2].ev.text, 'A');
  EXPECT_EQ(events[3].ev.text, ' ');
  EXPECT_EQ(events[4].ev.kind, EventKind::mouse_move);
  EXPECT_EQ(events[4].ev.x, -5);
  EXPECT_EQ(events[4].ev.y, 7000);
  EXPECT_EQ(events[5].ev.kind, EventKind::button_down);
  EXPECT_EQ(events[5].ev.which, 1);
  EXPECT_EQ(events[6].ev.kind, EventKind::button_up);
  EXPECT_EQ(events[7].ev.kind, EventKind::key_up);
  // The player has no key of its own for #, so only the hardware code tells it from other such
  // keys.
  EXPECT_EQ(events[7].ev.key, Key::other);
  EXPECT_EQ(events[7].ev.hardware, key_from_name("#").hardware);
  EXPECT_EQ(events[8].ev.kind, EventKind::quit);
  EXPECT_EQ(events[8].frame, 6);
  EXPECT_EQ(events[9].ev.key, Key::other);
  EXPECT_EQ(events[9].ev.hardware, key_from_name("Keypad #").hardware);
  EXPECT_EQ(events[10].ev.key, Key::lctrl);
  EXPECT_EQ(events[11].ev.text, 'z');
}

TEST(InputScript, BadLinesAreSkipped) {
  // Each entry must give no event at all: a number too large for its field is refused like a
  // missing or surplus argument, not cut to fit.
  const char* bad[] = {
      "key_down a",           // no frame
      "-1 quit",              // negative frame
      "1 key_down Nosuchkey", // unknown key
      "1 key_down",           // no key
      "1 text ab",            // more than one character
      "1 text a b",
      "1 text",
      "1 mouse_move 3",       // one coordinate
      "1 mouse_move 3 4 5",
      "1 mouse_move 3 99999999999",
      "1 button_down left",
      "1 jump 3",
      "1 quit now",
      "99999999999999999999999 quit",
  };
  for (const char* line : bad) EXPECT_TRUE(parse_input_script(line, "script").empty()) << line;
  // Good lines around a bad one survive, in frame order.
  auto events = parse_input_script("5 quit\n2 jump\n1 button_down 2\n", "script");
  // The bad line costs only itself, and the result is sorted: the button event of frame 1 comes
  // before the quit of frame 5, though it was written last.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].frame, 1);
  EXPECT_EQ(events[1].frame, 5);
}

// Runs the input part of frames 1..n with the script, returning what each saw.
struct FrameView {
  // The first two are cleared before each frame's pump, so they show that frame's presses. The
  // shift state carries over from frame to frame, and key_a is the held state of scan code 30
  // after the pump.
  int32_t scan_code, ascii, shift_state, key_a;
};
// The player is destroyed on return unless keep takes it over, so a pointer received through out
// is usable only when keep is passed too.
std::vector<FrameView> run_frames(const std::string& script, int frames, Player** out = nullptr,
                                  std::unique_ptr<Player>* keep = nullptr) {
  auto p = make_player();
  p->input.script = parse_input_script(script, "script");
  std::vector<FrameView> seen;
  for (int f = 0; f < frames; f++) {
    p->vm.mem[global::ascii] = 0;
    p->vm.mem[global::scan_code] = 0;
    poll_input(*p);
    read_mouse(*p);  // pumps again in the same frame: nothing is applied twice
    seen.push_back({p->vm.mem[global::scan_code], p->vm.mem[global::ascii], p->vm.mem[global::shift_state],
                    p->input.held_keys[30]});
    // Counted after the pump, so script frame n is seen in element n - 1 of the result.
    p->timing.frames++;
  }
  if (out) *out = p.get();
  if (keep) *keep = std::move(p);
  return seen;
}

TEST(InputScript, ShiftAAtItsFrame) {
  auto seen = run_frames("2 key_down Left Shift\n2 key_down a\n2 text A\n3 key_up a\n4 key_up Left Shift\n", 5);
  EXPECT_EQ(seen[0].scan_code, 0);
  EXPECT_EQ(seen[1].scan_code, 30);
  EXPECT_EQ(seen[1].ascii, 65);
  // Bit value 2 is the left Shift. Frame 2 of the script is element 1 here.
  EXPECT_EQ(seen[1].shift_state, 2);
  EXPECT_EQ(seen[1].key_a, 1);
  EXPECT_EQ(seen[2].key_a, 0);
  EXPECT_EQ(seen[2].shift_state, 2);  // the release recomputes it from the held Shift
  EXPECT_EQ(seen[3].shift_state, 0);
}

TEST(InputScript, PressAndReleaseInOneFrame) {
  auto seen = run_frames("1 key_down a\n1 text a\n1 key_up a\n", 2);
  // The release has already cleared the held state, but the press still leaves its scan code and
  // character for the rest of the frame.
  EXPECT_EQ(seen[0].key_a, 0);
  EXPECT_EQ(seen[0].scan_code, 30);
  EXPECT_EQ(seen[0].ascii, 'a');
  EXPECT_EQ(seen[1].scan_code, 0);
}

TEST(InputScript, AltXAndQuitRequestTheEnd) {
  for (const char* script : {"3 key_down Left Alt\n3 key_down x\n", "3 quit\n"}) {
    std::unique_ptr<Player> p;
    // Two frames are run and counted, so the events of frame 3 are not yet due; the poll_input
    // call below is the third frame.
    run_frames(script, 2, nullptr, &p);
    EXPECT_FALSE(quit_requested(*p)) << script;
    p->vm.mem[global::scan_code] = 0;
    poll_input(*p);
    EXPECT_TRUE(quit_requested(*p)) << script;
  }
}

TEST(InputScript, PointerPastTheEdgeIsClamped) {
  std::unique_ptr<Player> p;
  run_frames("1 mouse_move 5000 -20\n1 button_down 3\n", 1, nullptr, &p);
  // The screen is 320 by 200, so x 5000 becomes 319 and y -20 becomes 0.
  EXPECT_EQ(p->vm.mem[global::mouse + global::mouse_field::x], 319);
  EXPECT_EQ(p->vm.mem[global::mouse + global::mouse_field::y], 0);
  EXPECT_EQ(p->vm.mem[global::mouse + global::mouse_field::right], 1);
}

TEST(InputScript, HeldScriptedKeyRepeatsWithTheClock) {
  auto p = make_player();
  FakePlatform& fake = static_cast<FakePlatform&>(*p->platform);
  p->input.script = parse_input_script("1 key_down Right\n", "script");
  std::vector<int> repeat_frames;
  for (int f = 1; f <= 12; f++) {
    p->vm.mem[global::scan_code] = 0;
    poll_input(*p);
    if (p->vm.mem[global::scan_code] == 77) repeat_frames.push_back(f);
    p->timing.frames++;
    // The clock reads 42 * (f - 1) at frame f: 210 at frame 6 is too early for the 250 ms delay,
    // 252 at frame 7 is past it. Later frames are 42 ms apart, longer than the repeat interval, so
    // each one gives a repeat.
    fake.now += 42;  // about 24 frames a second
  }
  // Pressed at frame 1, then repeated from 250 ms on, every frame.
  EXPECT_EQ(repeat_frames, (std::vector<int>{1, 7, 8, 9, 10, 11, 12}));
}

TEST(InputScript, NothingIsAppliedDuringTheSplash) {
  auto p = make_player();
  p->input.script = parse_input_script("1 key_down a\n", "script");
  // A splash still running holds script events back without dropping them: once the duration is 0,
  // the same event is applied, with the frame count unchanged.
  p->timing.splash_duration = 5000;
  poll_input(*p);
  EXPECT_EQ(p->input.held_keys[30], 0);
  p->timing.splash_duration = 0;
  poll_input(*p);
  EXPECT_EQ(p->input.held_keys[30], 1);
}

}  // namespace
}  // namespace ornqx
