// The debugger for game makers: stops the game at breakpoints, between
// frames or one instruction at a time, and shows its processes, variables,
// memory and code in the program's own names (from the symbols file).
// Stages: the console (console.*) and the overlay (overlay.*) read
// commands; commands.cpp parses and runs them; views.cpp formats what they
// show; breakpoints.* keeps the stops. This file is the runtime's side:
// the hooks and the loop that runs commands while the game is stopped.
#pragma once
#include <array>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/breakpoints.h"
#include "debug/console.h"
#include "debug/overlay.h"
#include "debug/symbols.h"
#include "runtime/debug_hooks.h"

namespace ornqx {

struct Player;

// One built-in call, kept for `calls`.
struct CallRecord {
  static constexpr int kMaxArgs = 9;
  int number = 0;
  int32_t process = 0;
  uint64_t frame = 0;
  int count = 0;
  std::array<int32_t, kMaxArgs> args{};
  bool has_result = false;
  int32_t result = 0;
};

class Debugger final : public DebugHooks {
 public:
  explicit Debugger(Player& p);
  ~Debugger() override;

  void frame_starting(Player& p) override;
  void instruction(Player& p) override;
  void builtin_calling(Player& p, int number, int32_t first_arg) override;
  void builtin_returned(Player& p, int number, const int32_t* args, int count, bool has_result,
                        int32_t result) override;
  void word_written(Player& p, uint32_t address) override;
  void words_written(Player& p, int64_t first, int64_t count) override;
  bool take_event(Player& p, const InputEvent& ev) override;

  // Runs one command line; true when it lets the game go on.
  bool execute(std::string_view line);
  void say(std::string_view text);

  static constexpr size_t kCallsKept = 256;

 private:
  friend struct Commands;
  friend struct Views;

  void stop(const std::string& why);
  // Removes a breakpoint (and a watchpoint's mark in the write barrier).
  bool remove_breakpoint(int number);
  // Writes words of the game's memory (inside it) as its own stores would.
  void write_words(int64_t address, const std::vector<int32_t>& values);
  void report_watch_hit();
  // Marks or clears a global in the write barrier; false outside its area.
  bool mark_watched(uint32_t address, bool on);
  bool idle();  // while stopped: the window; true when a command resumed the game
  void present_overlay();
  void close_overlay();
  // No more stops: every breakpoint goes, and the game runs on.
  void detach(const std::string& message);
  void watch_hit(uint32_t address);
  std::string frame_label() const;

  Player& p_;
  SymbolTable symbols_;
  Breakpoints breaks_;
  Console console_;
  Overlay overlay_;
  std::vector<uint8_t> code_map_;       // instruction starts in the image, found on first use
  std::vector<uint8_t> overlay_pixels_;
  Picture game_picture_;                // what the game presented, kept while the overlay covers it
  bool picture_kept_ = false;
  std::array<CallRecord, kCallsKept> calls_{};
  uint64_t calls_made_ = 0;

  bool stopped_ = false;                // inside the command loop
  int32_t running_ = 0;                 // the process stopped inside one of its instructions, or 0
  bool resume_ = false;                 // a command let the game go on
  bool attached_ = true;                // false once the console is gone: no more stops
  bool first_frame_ = true;
  bool step_instruction_ = false;
  int64_t instructions_to_step_ = 0;
  int32_t step_process_ = 0;            // the process whose instructions a step counts (0: any)
  int64_t frames_to_run_ = 0;
  bool pause_requested_ = false;
  std::string pending_watch_;            // a watched global was written: stop before the next instruction
};

}  // namespace ornqx
