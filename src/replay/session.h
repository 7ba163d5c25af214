// Session recording (--record FILE) and exact replay (--replay FILE).
//
// A recording is an input script (input/input_script.cpp gives the format)
// that holds, beside every event the game was given, everything else that
// varies from one run to the next: each reading of the millisecond clock,
// the random generator's start-up seed, the joystick that was there, the
// settings that change what the game sees, and the frame the session
// started after (a saved state's). A replay feeds all of it back in the
// same order, so that the game runs frame for frame as it did: the same
// pictures, the same exit status, with a window or without one.
//
// Recording only adds lines in the format's extra kinds:
//   0 start N                 the session started after frame N (0, or the
//                             frame of the state it was loaded from)
//   0 arguments "A" "B" ...   the program's arguments, each in double quotes
//                             (\", \\ and \xNN inside)
//   0 seed S                  the random generator's start-up seed
//   0 setting VARIABLE VALUE  a setting the game's run depends on
//                             (ORNQX_SPLASH, ORNQX_MAX_FRAMES, ORNQX_FILES,
//                             ORNQX_WATCHDOG, ORNQX_PAUSE_UNFOCUSED,
//                             ORNQX_AUDIO=none)
//   0 video KIND              window or headless: the player's own hot keys
//                             (pause, fast-forward) act only with a window
//   0 hot_key NAME MODS KEY   a key bound to a hot key (settings file [keys]):
//                             MODS none or ctrl, alt, shift joined by '+';
//                             KEY a key name, or "code N" for a key without one
//   0 hot_key_button NAME N   a joystick button bound to a hot key
//   0 joystick KIND           none, without_hat (joystick_on without a
//                             device), hat or controller
//   F clock T T*N ...         the clock's readings (milliseconds) during
//                             frame F, in order; T*N is N readings of T
//   F sound V V*N ...         what the mixer told the game during frame F,
//                             in order: the channel `sound` gave, and whether
//                             a sound or song still played
//                             (is_playing_sound, is_playing_song)
//   F end S                   the session ended after F frames, status S
// and, in the events, pump lines (where in its frame an event came) and
// mods lines (where the keyboard's modifiers were not what the keys so far
// would give, as with a Caps Lock already on).
//
// While recording, the system's own key repeats (and the text they type)
// are not passed on: the player makes its repeats from the clock, and the
// system's would change nothing. Events that come during the start-up
// splash wait for the first frame.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/input.h"
#include "platform/hot_keys.h"
#include "platform/joystick.h"
#include "platform/settings.h"

namespace ornqx {

struct Player;

// N values alike in a row.
struct ValueRun {
  uint32_t value = 0;
  uint32_t count = 0;
};

// The values of one frame: runs [first_run, end_run).
struct FrameValues {
  int64_t frame = 0;
  size_t first_run = 0, end_run = 0;
};

// Values the session read from outside the game, a frame at a time (the
// clock's readings, the mixer's answers), as a recording holds them.
struct RecordedValues {
  std::vector<ValueRun> runs;
  std::vector<FrameValues> frames;  // in frame order
};

// Writes values as they are read, as lines "F KIND V V*N ...": a frame's
// runs are kept until the frame ends (a wait for the frame's time reads
// the clock many times over), in a table made once.
struct ValueWriter {
  static constexpr int kPendingRuns = 256;
  const char* kind;
  int64_t frame = -1;
  int count = 0;
  ValueRun pending[kPendingRuns] = {};

  explicit ValueWriter(const char* line_kind) : kind(line_kind) {}
  void add(std::FILE* out, int64_t value_frame, uint32_t value);
  void flush(std::FILE* out);
};

// Gives recorded values back in order, frame by frame.
struct ValueReader {
  const RecordedValues* values = nullptr;
  size_t frame_index = 0;
  size_t run = 0;
  uint32_t used = 0;
  int64_t frame = -1;
  // The next value of `value_frame`; false once the frame's values have
  // run out. `left_unread` is set when the frame before left some unread.
  bool next(int64_t value_frame, uint32_t& out, bool& left_unread);
  // Whether the recording has values for frames from `value_frame` on.
  bool holds_frame(int64_t value_frame) const {
    return values && !values->frames.empty() && value_frame <= values->frames.back().frame;
  }
};

enum class RecordedJoystick { none, without_hat, hat, controller };

// A recording as read back.
struct Recording {
  std::vector<ScriptEvent> events;
  RecordedValues clock;  // the clock's readings
  RecordedValues sound;  // the mixer's answers
  int64_t start_frame = 0;
  bool has_seed = false;
  uint32_t seed = 0;
  RecordedJoystick joystick = RecordedJoystick::none;
  bool has_video = false;
  bool windowed = false;
  bool has_hot_keys = false;  // the bindings below replace the replay's own
  HotKeyBindings hot_keys;
  std::vector<std::pair<const SettingSpec*, std::string>> settings;
  bool has_end = false;
  int64_t end_frame = 0;
  int end_status = 0;
  bool has_arguments = false;  // recordings made before arguments were recorded have none
  std::vector<std::string> arguments;
};

// Reads the text of a recording. False, with `error` naming the line and
// what is wrong with it, for a damaged recording: a replay of part of one
// would go its own way unseen.
bool read_recording(const std::string& text, Recording& out, std::string& error);

// The program's arguments: those after the image on the command line.
std::vector<std::string> program_arguments(const Player& p);
// Replaces them (before the image's argument area is filled).
void set_program_arguments(Player& p, const std::vector<std::string>& arguments);
// As a recording writes them: each in double quotes, blank-separated.
std::string quoted_arguments(const std::vector<std::string>& arguments);
// Reads that form back; false for a text that is not in it.
bool read_quoted_arguments(std::string_view text, std::vector<std::string>& out);

// What a session keeps: the recording being written, or the one being
// replayed and how far the replay has come.
struct Session {
  bool recording = false;
  bool replaying = false;
  std::string path;
  bool started = false;  // the first frame's first pump is past
  // A state loaded during the session sets the frame count back (or on):
  // the recording's frames count on from the frame the session started
  // after, by the frames this run has run.
  int64_t frame_base = 0;

  // Recording.
  std::FILE* out = nullptr;
  std::unique_ptr<char[]> out_buffer;
  int64_t pump_line_frame = -1;  // the last pump line written, as the reader keeps it
  uint32_t pump_line_pump = 0;
  uint32_t predicted_mods = 0;  // the modifiers a replay gives the next key
  bool drop_repeat_text = false;  // the system's repeat just went by: its text too
  ValueWriter clock_writer{"clock"};
  ValueWriter sound_writer{"sound"};
  std::unique_ptr<Joystick> live_joystick;  // the device the game's joystick is set from

  // Replay.
  Recording replay;
  ValueReader clock_reader;
  ValueReader sound_reader;
  uint32_t last_reading = 0;
  uint32_t waited_since_reading = 0;  // waits since the last recorded reading
  bool departed = false;              // said once: the replay left the recording

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();
};

// Start-up, once the image is loaded: opens the recording to write, or
// reads the one to replay and takes its settings. A recording that cannot
// be read, or a file that cannot be written, stops the player.
void start_session(Player& p);
// Start-up, once the platform, keyboard and joystick are there: the clock
// and the events go through the session from here on.
void attach_session(Player& p);
// The random generator's start-up seed: the recorded one when replaying
// (the live one is recorded when recording).
uint32_t session_seed(Player& p, uint32_t live_seed);
// The frame being started, as the session counts it: the frame count plus
// one, and after a state loaded during the session, counted on from where
// the session was (so that a recording's frames always go forward).
int64_t session_frame(Player& p);
// The event pump of a session (poll_input's, without the key repeat).
void pump_session(Player& p);
// Recording: writes an event the game is given (from handle_event).
void record_event(Player& p, const InputEvent& ev);
// The run's end with its exit status: writes the end of the recording, or
// says where a replay ended otherwise than the recorded session did.
void finish_session(Player& p, int status);

bool replaying(const Player& p);
// Whether the session is played with a window: a replay answers as its
// recording was made, so that the hot keys that act only with a window
// (pause, fast-forward) act in the replay as they did.
bool played_with_window(const Player& p);

// The platform the player sees during a session: the real one, with the
// clock readings recorded or given back.
std::unique_ptr<Platform> make_session_platform(Player& p, std::unique_ptr<Platform> inner);

// Replay: the next recorded reading of `frame` (after the readings run out,
// the last one moved on by the waits since, as the virtual clock would).
uint32_t replayed_reading(Session& s, int64_t frame);
// An answer of the mixer that the game sees (it plays on its own thread, at
// its own pace): recorded, or given back from the recording (`live` once
// the recording's answers for the frame have run out).
int32_t sound_answer(Player& p, int32_t live);
// Says once that a replay left its recording, and where.
void depart(Session& s, int64_t frame, const char* how);

}  // namespace ornqx

