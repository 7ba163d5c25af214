// The player's settings from their three sources: a table of good and bad
// values with the one warning each bad value gets (naming where it came
// from and what is used instead), settings files with hot-key bindings,
// and the order in which the sources win.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/settings.h"
#include "platform/settings_file.h"
#include "temp_folder_fixture.h"

namespace ornqx {
namespace {

using ornqx_test::TempFolder;

// Everything written to stderr while `read` runs comes back as one string. gtest allows one stderr
// capture at a time, so `read` must not call this function again, and an exception leaving `read`
// would leave the capture open.
std::string captured_warnings(const std::function<void()>& read) {
  ::testing::internal::CaptureStderr();
  read();
  return ::testing::internal::GetCapturedStderr();
}

// The enum's value is the index into `hot_keys`. The result refers into `s`, so it must not be
// kept longer than the Settings it came from.
const HotKeyBinding& bound(const Settings& s, HotKey which) { return s.hot_keys[static_cast<size_t>(which)]; }

// One value of one setting, given as a variable: what it sets, and the
// warning a bad one gets (empty: none).
struct ValueCase {
  // Set before the case is read and unset right after it, so cases may share a variable without
  // affecting each other.
  const char* variable;
  const char* text;
  // Looks at the finished Settings. For a bad value it checks that the fallback named in the
  // warning is really what was stored.
  std::function<bool(const Settings&)> holds;
  // Holds the message only. The loop adds the "ornqx: warning: " in front and the newline behind,
  // so neither belongs in the table.
  const char* warning;
};

TEST(SettingsValues, EachValueIsCheckedAndABadOneWarnedAboutOnce) {
  // Most settings have a good value beside a bad one. The bad scale 17 is one above the top of its
  // range and leaves scale at 0, meaning "choose". A list loses only its bad items: "3,x,9" keeps
  // 3 and 9. Headless video must also turn on the virtual clock, without ORNQX_CLOCK being set.
  const ValueCase cases[] = {
      {"ORNQX_SCALE", "4", [](const Settings& s) { return s.scale == 4; }, ""},
      {"ORNQX_SCALE", "17", [](const Settings& s) { return s.scale == 0; },
       "ORNQX_SCALE: \"17\" is not a window scale (1 to 16, or 0 to choose); using the scale that fits the display"},
      {"ORNQX_MAX_FRAMES", "12", [](const Settings& s) { return s.max_frames == 12; }, ""},
      {"ORNQX_MAX_FRAMES", "1e3", [](const Settings& s) { return s.max_frames == 0; },
       "ORNQX_MAX_FRAMES: \"1e3\" is not a frame count (0 or more); using no limit"},
      {"ORNQX_VIDEO", "headless", [](const Settings& s) { return s.headless && s.virtual_clock; }, ""},
      {"ORNQX_VIDEO", "tv", [](const Settings& s) { return !s.headless; },
       "ORNQX_VIDEO: \"tv\" is not a video output (headless or window); using a window"},
      {"ORNQX_CLOCK", "virtual", [](const Settings& s) { return s.virtual_clock; }, ""},
      {"ORNQX_CLOCK", "slow", [](const Settings& s) { return !s.virtual_clock; },
       "ORNQX_CLOCK: \"slow\" is not a clock (virtual or real); using the default clock"},
      {"ORNQX_WATCHDOG", "2.5", [](const Settings& s) { return s.watchdog_ms == 2500; }, ""},
      {"ORNQX_WATCHDOG", "-1", [](const Settings& s) { return s.watchdog_ms == 0; },
       "ORNQX_WATCHDOG: \"-1\" is not a number of seconds (0 or more); using the default watchdog"},
      {"ORNQX_FULLSCREEN", "1", [](const Settings& s) { return s.fullscreen; }, ""},
      {"ORNQX_SPLASH", "no", [](const Settings& s) { return s.splash; },
       "ORNQX_SPLASH: \"no\" is neither 1 (on) nor 0 (off); using 1"},
      {"ORNQX_PAUSE_UNFOCUSED", "1", [](const Settings& s) { return s.pause_unfocused; }, ""},
      {"ORNQX_PAUSE_UNFOCUSED", "on", [](const Settings& s) { return !s.pause_unfocused; },
       "ORNQX_PAUSE_UNFOCUSED: \"on\" is neither 1 (on) nor 0 (off); using 0"},
      {"ORNQX_CAPTURE_FRAMES", "3,x,9",
       [](const Settings& s) { return s.capture_frames == std::vector<int64_t>{3, 9}; },
       "ORNQX_CAPTURE_FRAMES: \"x\" is not a frame number; using the other frames of the list"},
      {"ORNQX_TRACE", "instructions", [](const Settings& s) { return s.trace_instructions && !s.trace_builtins; }, ""},
      {"ORNQX_AUDIO", "disk:", [](const Settings& s) { return s.audio.empty(); },
       "ORNQX_AUDIO: \"disk:\" is not an audio output (none or disk:FILE); using the audio device"},
      {"ORNQX_FILES", "all", [](const Settings& s) { return !s.files_anywhere; },
       "ORNQX_FILES: \"all\" is not a file reach (game or any); using game (the game's folder only)"},
  };
  // The test runs with ORNQX_VIDEO=headless around it: each case sees only its own variable.
  const char* outer_video = std::getenv("ORNQX_VIDEO");
  // Copied into a string because the pointer from getenv may no longer be valid once unsetenv
  // changes the environment.
  const std::string video = outer_video ? outer_video : "";
  unsetenv("ORNQX_VIDEO");
  for (const ValueCase& c : cases) {
    // The last argument lets setenv replace a value that is already there. Without it, a variable
    // set outside the test would win over the case's text.
    setenv(c.variable, c.text, 1);
    // Each case starts from fresh Settings, so a value from the previous row can't make this one
    // pass.
    Settings s;
    const std::string err = captured_warnings([&] { s = Settings::from_environment(); });
    // Unset before the checks and before the next case. A bad value left behind would add its
    // warning to every later case.
    unsetenv(c.variable);
    EXPECT_TRUE(c.holds(s)) << c.variable << "=" << c.text;
    // The text is compared whole, not searched for. A warning given twice, or one for another
    // setting, therefore fails the case just as a missing one does.
    const std::string want = *c.warning ? std::string("ornqx: warning: ") + c.warning + "\n" : "";
    EXPECT_EQ(err, want) << c.variable << "=" << c.text;
  }
  // Puts back the value saved above, so that tests running later in the same process still find
  // the video output they were started with.
  if (!video.empty()) setenv("ORNQX_VIDEO", video.c_str(), 1);
}

// Every setting has its three names, and none is given twice.
TEST(SettingsValues, EverySettingHasAFileKeyAVariableAndAnOption) {
  // One set serves all three kinds of names, so a file key that equals some option also counts as
  // a duplicate.
  std::set<std::string> names;
  // Taken by reference because the lookup check below compares addresses, and a copy of the entry
  // would never be equal.
  for (const SettingSpec& entry : setting_specs()) {
    // insert() reports false in `second` when the name is already in the set, which is how a
    // duplicate shows.
    EXPECT_TRUE(names.insert(entry.file_key).second) << entry.file_key;
    EXPECT_TRUE(names.insert(entry.variable).second) << entry.variable;
    EXPECT_TRUE(names.insert(entry.option).second) << entry.option;
    // The lookup must return the table's own entry, not merely one with equal contents.
    EXPECT_EQ(setting_by_file_key(entry.file_key), &entry);
    // An option either takes a value or has a fixed text that it stands for when given as a flag.
    // An entry with neither fails here.
    EXPECT_TRUE(entry.value_name || entry.flag_text) << entry.option;
  }
}

// A settings file's text, what it sets, and the warnings it gets.
struct FileCase {
  // Only labels a failure, since the file text alone would be hard to recognize in the output.
  const char* name;
  const char* text;
  std::function<bool(const Settings&)> holds;
  // Each string has to occur somewhere in the output, and their number has to equal the number of
  // lines printed. A row may thus give just the start of a message, but it must list every
  // message.
  std::vector<std::string> warnings;
};

TEST(SettingsFile, ValuesAndBindingsAreReadAndEveryBadOneNamed) {
  // The rows go from plain values through key and button lists to files refused as a whole. A bad
  // entry in a list drops only itself, while a character outside ASCII beyond the comments, or
  // broken TOML, drops the whole file, including good lines before it.
  const FileCase cases[] = {
      {"typed values", "scale = 2\nfullscreen = true\nsplash = false\nwatchdog = 1.5\ntrace = [\"builtins\"]\n",
       [](const Settings& s) {
         // The file gives the watchdog in seconds and Settings keeps milliseconds, so 1.5 becomes
         // 1500.
         return s.scale == 2 && s.fullscreen && !s.splash && s.watchdog_ms == 1500 && s.trace_builtins;
       },
       {}},
      {"a bad value names the file and key", "scale = 99\n", [](const Settings& s) { return s.scale == 0; },
       {"ornqx: warning: game/settings.toml: scale: \"99\" is not a window scale (1 to 16, or 0 to choose); "
        "using the scale that fits the display"}},
      {"a wrong type is read as its text", "fullscreen = \"yes\"\n", [](const Settings& s) { return !s.fullscreen; },
       {"ornqx: warning: game/settings.toml: fullscreen: \"yes\" is neither 1 (on) nor 0 (off); using 0"}},
      {"unknown keys", "sclae = 2\n[keys]\npuase = \"P\"\n[controller]\nbogus = 1\n",
       [](const Settings& s) { return s.scale == 0; },
       {"ornqx: warning: game/settings.toml: sclae: not a setting; ignored",
        "ornqx: warning: game/settings.toml: keys.puase: not a hot key; ignored",
        "ornqx: warning: game/settings.toml: controller.bogus: not a hot key; ignored"}},
      {"a table where a value belongs", "[scale]\nx = 1\n", [](const Settings& s) { return s.scale == 0; },
       {"ornqx: warning: game/settings.toml: scale: not a value (a number, text, true or false, or a list of "
        "them); ignored"}},
      {"key bindings", "[keys]\npause = [\"P\", \"Shift+Pause\"]\nquit = []\n",
       [](const Settings& s) {
         // The list in the file replaces the default keys instead of adding to them: two are given
         // and two are found. The empty list for quit leaves that hot key with no keys at all, and
         // without a warning.
         const auto& pause = bound(s, HotKey::pause).keys;
         // P has no modifier and its own key value. Pause is read as Key::other, so the key value
         // alone does not tell which key was meant.
         return pause.size() == 2 && pause[0].key == Key::p && pause[0].mods == 0 &&
                pause[1].key == Key::other && pause[1].mods == hot_mod::shift && bound(s, HotKey::quit).keys.empty();
       },
       {}},
      {"a bad key among good ones", "[keys]\nsnapshot = [\"Ctrl+Nokey\", \"F9\"]\n",
       [](const Settings& s) { return bound(s, HotKey::snapshot).keys.size() == 1; },
       {"ornqx: warning: game/settings.toml: keys.snapshot: \"Ctrl+Nokey\" is not a key (such as \"Ctrl+Alt+P\" "
        "or \"Pause\"); using the other keys given"}},
      {"only bad keys keep the defaults", "[keys]\nfullscreen = 7\n",
       [](const Settings& s) { return bound(s, HotKey::fullscreen).keys.size() == 2; },
       {"ornqx: warning: game/settings.toml: keys.fullscreen: \"7\" is not a key (such as \"Ctrl+Alt+P\" or "
        "\"Pause\"); using Alt+Return and Alt+Keypad Enter"}},
      {"controller buttons", "[controller]\npause = 9\nfast_forward = [4, 300]\n",
       [](const Settings& s) {
         // A single number works like a list of one, so 9 gives {9}. In the second list 300 is
         // above 255 and is dropped, while 4 stays.
         return bound(s, HotKey::pause).buttons == std::vector<int>{9} &&
                bound(s, HotKey::fast_forward).buttons == std::vector<int>{4};
       },
       {"ornqx: warning: game/settings.toml: controller.fast_forward: \"300\" is not a button number (0 to 255); "
        "using the other buttons given"}},
      {"characters outside ASCII in comments only", "# r\xc3\xa9glages \xd1\xa4\nscale = 2 # \xef\xbb\xbb\n",
       [](const Settings& s) { return s.scale == 2; }, {}},
      {"a character outside ASCII elsewhere refuses the file", "scale = 2\ncapture = \"cl\xc3\xa9\"\n",
       [](const Settings& s) { return s.scale == 0 && s.capture_dir.empty(); },
       {"ornqx: warning: game/settings.toml: line 2 holds a character outside ASCII (only comments may); using "
        "none of it"}},
      {"a '#' in a string starts no comment", "capture = \"a#\xc3\xa9\"\n",
       [](const Settings& s) { return s.capture_dir.empty(); },
       {"ornqx: warning: game/settings.toml: line 1 holds a character outside ASCII"}},
      {"not TOML at all", "scale = [\n", [](const Settings& s) { return s.scale == 0; },
       {"ornqx: warning: game/settings.toml: not a settings file (line "}},
  };
  // No file is opened here. The text is passed directly, and "game/settings.toml" is just the name
  // the warnings are expected to carry.
  for (const FileCase& c : cases) {
    Settings s;
    const std::string err = captured_warnings([&] { read_settings_text(s, c.text, "game/settings.toml"); });
    EXPECT_TRUE(c.holds(s)) << c.name;
    size_t lines = 0;
    // The comparison adds 1 for each newline. Since a warning ends in one newline, the sum is the
    // number of warnings.
    for (char ch : err) lines += ch == '\n';
    // Comparing the count catches extra warnings, which the search below would miss. For a row
    // without warnings it requires silence.
    EXPECT_EQ(lines, c.warnings.size()) << c.name << "\n" << err;
    // Searching for a part lets the broken TOML row stop at "(line ", so the test does not depend
    // on the rest of that message.
    for (const std::string& w : c.warnings) EXPECT_NE(err.find(w), std::string::npos) << c.name << "\n" << err;
  }
}

// The documented example is a settings file that reads without a warning
// and, as it stands, sets what the defaults are.
TEST(SettingsFile, TheExampleFileReadsCleanAndGivesTheDefaults) {
  // ORNQX_TEST_DATA has to be a string naming the test data folder. The example is found relative
  // to it, so moving either one breaks this path.
  const std::string path = std::string(ORNQX_TEST_DATA) + "/../../docs/settings.example.toml";
  // Reading a missing file gives no warning and changes nothing, so without this check the test
  // would pass with no example file at all.
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  Settings s;
  EXPECT_EQ(captured_warnings([&] { read_settings_file(s, path); }), "");
  const Settings defaults;
  EXPECT_EQ(s.scale, defaults.scale);
  EXPECT_EQ(s.fullscreen, defaults.fullscreen);
  EXPECT_EQ(s.splash, defaults.splash);
  // Compared hot key by hot key, so an example file that lists other keys than the built-in
  // defaults fails with that hot key's name.
  for (size_t i = 0; i < kHotKeyCount; i++) {
    // This must be an ASSERT: the loop below indexes both lists with the same k and would run past
    // the end of the shorter one if the sizes differed.
    ASSERT_EQ(s.hot_keys[i].keys.size(), defaults.hot_keys[i].keys.size()) << hot_key_specs()[i].name;
    for (size_t k = 0; k < s.hot_keys[i].keys.size(); k++) {
      EXPECT_EQ(s.hot_keys[i].keys[k].key, defaults.hot_keys[i].keys[k].key) << hot_key_specs()[i].name;
      EXPECT_EQ(s.hot_keys[i].keys[k].mods, defaults.hot_keys[i].keys[k].mods) << hot_key_specs()[i].name;
    }
  }
}

// The game's file, then the user's, then the variables: each later source
// wins over the earlier ones, setting by setting.
TEST(SettingsFile, TheUsersFileWinsOverTheGamesAndAVariableOverBoth) {
  // Declared first because the relative paths below have to land inside the temporary folder.
  // XDG_CONFIG_HOME later names the same place by its full path.
  TempFolder tmp;
  std::filesystem::create_directories("config/ornqx");
  std::filesystem::create_directories("game");
  // The keys are spread so that each step shows: aspect is only in this file, scale is in both
  // files, and max_frames is in both files and the variable. The stream is a temporary, so the
  // file is closed and written out at the end of the statement.
  std::ofstream("game/settings.toml") << "scale = 2\naspect = true\nmax_frames = 5\n";
  std::ofstream("config/ornqx/settings.toml") << "scale = 3\nmax_frames = 6\n";
  // Has to be set before settings_file_paths() is called, because the user's folder in the
  // expected second path comes from it.
  setenv("XDG_CONFIG_HOME", (tmp.path() / "config").c_str(), 1);
  setenv("ORNQX_MAX_FRAMES", "7", 1);
  const std::vector<std::string> paths = settings_file_paths("game/demo.img");
  Settings s;
  // Reading in list order makes the later file win. A file changes only the settings it names,
  // which is why aspect survives the second one.
  for (const std::string& path : paths) read_settings_file(s, path);
  // Applies the variables on top of what `s` already holds, so it must come after the files.
  // Earlier, the user's 6 would replace the variable's 7.
  s.read_environment();
  // Both variables are removed before the first ASSERT, since a failing ASSERT leaves the test at
  // once and they would stay set for the tests that follow.
  unsetenv("ORNQX_MAX_FRAMES");
  unsetenv("XDG_CONFIG_HOME");
  // Stops here if the count is wrong, as the next lines index the list.
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], "game/settings.toml");
  EXPECT_EQ(paths[1], (tmp.path() / "config/ornqx/settings.toml").string());
  EXPECT_TRUE(s.aspect);          // only the game's file says it
  EXPECT_EQ(s.scale, 3);          // the user's file wins over the game's
  EXPECT_EQ(s.max_frames, 7);     // the variable wins over both
}

TEST(SettingsFile, AMissingFileIsSilentAndAnUnreadableOneSaysSo) {
  TempFolder tmp;
  Settings s;
  EXPECT_EQ(captured_warnings([&] { read_settings_file(s, "nowhere/settings.toml"); }), "");
  // A folder with the file's name exists but can't be read as a file. Unlike taking away
  // permissions, this also works when the tests run as root.
  std::filesystem::create_directory("settings.toml");
  EXPECT_EQ(captured_warnings([&] { read_settings_file(s, "settings.toml"); }),
            "ornqx: warning: settings.toml: cannot be read; using none of it\n");
}

// Key combinations as the settings file writes them.
TEST(HotKeyBindings, KeyCombinationsAreRead) {
  // `key` and `mods` are compared only when `ok` is true. In the refused rows they are just
  // filler.
  struct Case {
    const char* text;
    bool ok;
    Key key;
    uint8_t mods;
  };
  // Modifier and key names are read without regard to case, and Control means the same as Ctrl.
  // "Keypad +" ends in the separator itself, so splitting at each plus sign would break it.
  // Modifiers without a key are refused, as is empty text.
  const Case cases[] = {
      {"Ctrl+Alt+P", true, Key::p, hot_mod::ctrl | hot_mod::alt},
      {"alt+return", true, Key::enter, hot_mod::alt},
      {"Shift+Keypad +", true, Key::kp_plus, hot_mod::shift},
      {"Control+F5", true, Key::f5, hot_mod::ctrl},
      {"Alt+", false, Key::none, 0},
      {"Ctrl+Alt", false, Key::none, 0},
      {"", false, Key::none, 0},
  };
  for (const Case& c : cases) {
    KeyBinding b;
    EXPECT_EQ(parse_key_binding(c.text, b), c.ok) << c.text;
    // After a refusal the test makes no claim about what is left in `b`.
    if (!c.ok) continue;
    EXPECT_EQ(b.key, c.key) << c.text;
    EXPECT_EQ(b.mods, c.mods) << c.text;
  }
  // The binding says just Alt, without a side, while the held modifiers tell left from right. The
  // checks below need either Alt to do, Ctrl not to stand in for it, and another key not to match
  // even with Alt held.
  KeyBinding alt_x;
  ASSERT_TRUE(parse_key_binding("Alt+X", alt_x));
  EXPECT_TRUE(binding_matches(alt_x, Key::x, 45, keymod::ralt));
  EXPECT_TRUE(binding_matches(alt_x, Key::x, 45, keymod::lalt | keymod::lctrl));  // more held is fine
  EXPECT_FALSE(binding_matches(alt_x, Key::x, 45, keymod::lctrl));
  EXPECT_FALSE(binding_matches(alt_x, Key::z, 44, keymod::lalt));
}

}  // namespace
}  // namespace ornqx
