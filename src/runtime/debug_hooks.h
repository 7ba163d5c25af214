// What the runtime tells an attached debugger. Player::debug is null unless
// one is attached, and every place that calls these tests that pointer
// first, so a run without a debugger pays one untaken branch at most (and
// nothing at all per instruction: the interpreter takes its checked path,
// which calls `instruction`, only while a debugger is attached).
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;
struct InputEvent;

class DebugHooks {
 public:
  virtual ~DebugHooks() = default;
  // The process phase of a frame is about to start (input polled, clocks advanced).
  virtual void frame_starting(Player& p) = 0;
  // Before each instruction; vm.ip, vm.sp and vm.id are up to date.
  virtual void instruction(Player& p) = 0;
  // Around a built-in call: before it (its arguments on the stack from
  // `first_arg`) and after it, with the arguments it was given.
  virtual void builtin_calling(Player& p, int number, int32_t first_arg) = 0;
  virtual void builtin_returned(Player& p, int number, const int32_t* args, int count, bool has_result,
                                int32_t result) = 0;
  // The write barrier saw a store into a marked word (a watched global).
  virtual void word_written(Player& p, uint32_t address) = 0;
  // Words [first, first + count) were written by a built-in or a string
  // instruction.
  virtual void words_written(Player& p, int64_t first, int64_t count) = 0;
  // An input event from the platform; true when the debugger took it (its
  // overlay is open, or it is the overlay's key), so the game never sees it.
  virtual bool take_event(Player& p, const InputEvent& ev) = 0;
};

// Attaches the debugger of this build to the player (src/debug/): called at
// start-up, after the image is loaded and before the first frame.
void open_debugger(Player& p);

}  // namespace ornqx
