// The debugger's hooks into the runtime and the loop that runs commands
// while the game is stopped. A stop happens inside the runtime's call (an
// instruction about to run, a built-in about to be called, a frame about to
// start), so the game's state is exactly as it was there, and resuming is
// simply returning.
#include "debug/debugger.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "debug/views.h"
#include "input/input.h"
#include "replay/session.h"
#include "ornasm.h"
#include "runtime/builtin.h"
#include "runtime/opcodes.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// Ctrl+C in the terminal pauses the game at its next instruction.
volatile std::sig_atomic_t interrupted = 0;
// Only sets a flag, as little else is allowed in a signal handler; instruction and frame_starting
// look at it.
void on_interrupt(int) { interrupted = 1; }

// Reads the symbols file beside the image; says what it found.
std::string load_symbols(const std::string& image, SymbolTable& table) {
  // Failure is not fatal: each outcome comes back as a sentence for the user, and the debugger
  // works on with bare addresses.
  if (image.empty()) return "no symbols (no image file)";
  const std::string path = ornasm::symbols_path(image);
  std::ifstream in(path, std::ios::binary);
  if (!in) return "no symbols file " + path + ": addresses are shown as numbers";
  std::string text;
  char buf[65536];
  // The last, partly filled read reports failure but still delivers bytes, so gcount decides
  // whether there is something to append.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    // Stops just past the limit, which bounds the memory used and still lets parse_symbols see
    // that the file is too large.
    if (text.size() > kMaxSymbolsFileBytes) break;
  }
  std::string error;
  if (!parse_symbols(text, table, error)) return "the symbols file " + path + " is not used: " + error;
  return "symbols from " + path + ": " + std::to_string(table.code.size() + table.data.size() + table.slots.size()) +
         " names, " + std::to_string(table.lines.size()) + " source lines";
}

}  // namespace

// Does nothing when a debugger exists, so its breakpoints and recorded calls are kept.
void open_debugger(Player& p) {
  if (!p.debug) p.debug = std::make_unique<Debugger>(p);
}

Debugger::Debugger(Player& p) : p_(p) {
  say("ornqx debugger: " + load_symbols(p.start.image_path, symbols_) + "\n");
  // With piped input Ctrl+C keeps its usual effect, since no handler is installed.
  if (console_.terminal()) {
    std::signal(SIGINT, on_interrupt);
    say("Ctrl+C or a line typed while the game runs pauses it; F12 opens the debugger over the game\n");
  }
}

Debugger::~Debugger() {
  if (console_.terminal()) std::signal(SIGINT, SIG_DFL);
}

// Writes to both places, so an overlay opened later already shows what the console printed.
void Debugger::say(std::string_view text) {
  console_.print(text);
  overlay_.add_output(text);
}

// Counts from one: with timing.frames at 0 this is "frame 1". builtin_returned stores the same
// numbering.
std::string Debugger::frame_label() const { return "frame " + std::to_string(p_.timing.frames + 1); }

void Debugger::frame_starting(Player& p) {
  if (!attached_) return;
  // Between frames no process is inside an instruction, so stop must not look for a location in
  // one.
  running_ = 0;
  if (first_frame_) {
    first_frame_ = false;
    // A count of 3 stops at the third frame start from now. Until it reaches zero, the pause
    // requests below are still tested.
    stop("before " + frame_label() + " (help lists the commands)");
  } else if (frames_to_run_ > 0 && --frames_to_run_ == 0) {
    stop(frame_label() + " begins");
  } else if (interrupted || pause_requested_ || console_.input_waiting()) {
    stop("paused before " + frame_label());
  }
  (void)p;
}

// Called before each instruction, so the usual path falls through all the tests and returns. The
// first reason that holds wins, and stop then clears the step and pause requests.
void Debugger::instruction(Player& p) {
  if (!attached_) return;
  const Vm& vm = p.vm;
  const int32_t ip = vm.ip;
  Breakpoint* b = nullptr;
  std::string why;
  // A step counts only its own process's instructions. If that process is gone, the count could no
  // longer run down, so the step ends here, seen from another process.
  if (instructions_to_step_ > 0 && step_process_ != 0 && vm.id != step_process_ && !is_process(p, step_process_)) {
    why = "process " + std::to_string(step_process_) + " ended while stepping";
  } else if (instructions_to_step_ > 0 && (step_process_ == 0 || vm.id == step_process_) && --instructions_to_step_ == 0) {
    why = "stepped";
  } else if (!pending_watch_.empty()) {
    why.swap(pending_watch_);
  } else if (breaks_.addresses() && (b = breaks_.at_address(ip)) != nullptr) {
    b->hits++;
    why = b->temporary ? "reached " + b->what : "breakpoint " + std::to_string(b->number) + " at " + b->what;
    // The text is built first because removal ends the breakpoint that b points to.
    if (b->temporary) breaks_.remove(b->number);
  } else if (breaks_.types() && (vm.mem[ip] & 255) == op_process_type && vm.valid_word(int64_t{ip} + 1) &&
             (b = breaks_.on_type(vm.mem[ip + 1])) != nullptr) {
    b->hits++;
    why = "breakpoint " + std::to_string(b->number) + ": a process " + b->what + " begins";
  } else if (interrupted || pause_requested_) {
    why = "paused";
  } else {
    return;
  }
  running_ = vm.id;
  stop(why);
}

// Stops before the built-in runs, with its arguments still on the VM's stack from first_arg
// upwards: three arguments are first_arg to first_arg + 2.
void Debugger::builtin_calling(Player& p, int number, int32_t first_arg) {
  if (!attached_) return;
  Breakpoint* b = breaks_.on_builtin(number);
  if (!b) return;
  b->hits++;
  const BuiltinInfo& info = builtin_info(number);
  std::string args;
  for (int i = 0; i < info.args; i++) args += (i ? ", " : "") + std::to_string(p.vm.stack[first_arg + i]);
  running_ = p.vm.id;
  stop("breakpoint " + std::to_string(b->number) + ": built-in " + info.name + "(" + args + ") is called");
}

void Debugger::builtin_returned(Player& p, int number, const int32_t* args, int count, bool has_result,
                                int32_t result) {
  // A ring of kCallsKept records: call number 256, counted from 0, overwrites slot 0. calls_made_
  // keeps growing, so it gives both the total and the next slot.
  CallRecord& c = calls_[calls_made_++ % kCallsKept];
  c.number = number;
  c.process = p.vm.id;
  c.frame = p.timing.frames + 1;
  // Longer argument lists are cut to what the record's array holds.
  c.count = std::min(count, CallRecord::kMaxArgs);
  std::copy(args, args + c.count, c.args.begin());
  c.has_result = has_result;
  c.result = result;
}

// Only notes the write, because the instruction doing it is still under way; the next call of
// instruction stops. A second write before that replaces the note: 1 to 2 and then 2 to 3 is
// reported as "2 -> 3", while hits counts both.
void Debugger::watch_hit(uint32_t address) {
  Breakpoint* b = breaks_.watching(address);
  if (!b || !p_.vm.valid_word(address)) return;
  b->hits++;
  const int32_t now = p_.vm.mem[address];
  pending_watch_ = "watchpoint " + std::to_string(b->number) + ": " + b->what + " (" + std::to_string(address) +
                   ") written, " + std::to_string(b->last_value) + " -> " + std::to_string(now);
  b->last_value = now;
}

void Debugger::word_written(Player&, uint32_t address) {
  if (attached_) watch_hit(address);
}

void Debugger::words_written(Player&, int64_t first, int64_t count) {
  // Leaves early without watchpoints, so bulk writes cost little. Otherwise each watch is tested
  // against the half-open range: first 100 and count 4 cover 100 to 103.
  if (!attached_ || !breaks_.watches()) return;
  for (const Breakpoint& b : breaks_.all())
    if (b.kind == Breakpoint::Kind::watch && b.value >= first && b.value < first + count)
      watch_hit(static_cast<uint32_t>(b.value));
}

bool Debugger::take_event(Player&, const InputEvent& ev) {
  if (!attached_) return false;
  if (ev.kind == EventKind::key_down && ev.key == Overlay::kToggleKey) {
    // A held key is still taken from the game but asks for no further pause.
    if (!ev.repeat) {
      overlay_.set_open(true);
      pause_requested_ = true;
    }
    return true;
  }
  return overlay_.is_open() && (ev.kind == EventKind::key_down || ev.kind == EventKind::key_up || ev.kind == EventKind::text);
}

// Runs commands until one resumes the game or the debugger detaches, then returns into the hook
// that called it. running_ must be set beforehand, as it decides how the place is described.
void Debugger::stop(const std::string& why) {
  if (stopped_) return;  // a built-in called from a command cannot stop again
  stopped_ = true;
  resume_ = false;
  // Old requests are dropped, so a step or frame count cut short by this stop cannot fire after
  // resuming.
  interrupted = 0;
  pause_requested_ = false;
  instructions_to_step_ = 0;
  step_process_ = 0;
  frames_to_run_ = 0;
  pending_watch_.clear();
  std::string where = running_ ? Views::location(*this, running_, p_.vm.ip) : frame_label() + ", no process running";
  say("stopped: " + why + "\n  " + where + "\n");
  if (overlay_.is_open()) present_overlay();
  while (attached_ && !resume_) {
    std::string line;
    // An abandoned read needs no branch of its own: idle gave it up because resume_ was set, and
    // the loop condition sees that.
    const Console::Read r = console_.read_line(line, [this] { return idle(); });
    if (r == Console::Read::line) {
      if (execute(line)) break;
    } else if (r == Console::Read::end) {
      if (p_.platform && !p_.platform->headless() && p_.platform->has_screen()) {
        // No console any more, but a window: the overlay takes over.
        say("the console's input ended: type commands over the game (F12 closes and continues)\n");
        overlay_.set_open(true);
        present_overlay();
        while (attached_ && !resume_) {
          if (idle()) break;
          // Without a console read there is nothing to wait in, so this sleep keeps the loop from
          // spinning.
          p_.platform->sleep(20);
        }
      } else {
        detach("the debugger's input ended: the game runs on without it");
      }
    }
  }
  stopped_ = false;
  running_ = 0;
  interrupted = 0;  // a Ctrl+C pressed while stopped is not a pause to come
  p_.timing.watchdog.frame = ~uint64_t{0};  // the time spent stopped is not the game's
}

// Runs from the console's wait, or directly from stop when the console has ended. It drains the
// window's events and returns true once the game is to go on.
bool Debugger::idle() {
  if (!p_.platform) return resume_;
  InputEvent ev;
  while (!resume_ && p_.platform->poll_event(ev)) {
    if (ev.kind == EventKind::quit) {
      p_.start.alt_x = true;
      // Detaching sets resume_, which ends the command loop so that the runtime can act on alt_x.
      detach("the window was closed: the game ends");
      break;
    }
    if (ev.kind == EventKind::key_down && ev.key == Overlay::kToggleKey) {
      if (ev.repeat) continue;
      if (overlay_.is_open()) {
        close_overlay();
        say("continuing\n");
        resume_ = true;
      } else {
        overlay_.set_open(true);
        present_overlay();
      }
      continue;
    }
    if (overlay_.is_open()) {
      std::string line;
      if (overlay_.edit(ev, line) && execute(line)) resume_ = true;
      // The command may have closed the overlay, so it is drawn again only if still open.
      if (overlay_.is_open()) present_overlay();
      continue;
    }
    // The game's input state follows, as between two frames; a recorded or
    // replayed session takes its input only through its own pump.
    if (!p_.session) handle_event(p_, ev);
  }
  return resume_;
}

void Debugger::present_overlay() {
  Platform* platform = p_.platform.get();
  if (!platform || platform->headless() || !platform->has_screen()) return;
  // The game's picture is copied once per opening. Later redraws start from this copy, not from
  // whatever was presented since, so old overlay text does not show through.
  if (!picture_kept_) {
    const Picture& shown = platform->last_picture();
    game_picture_.w = shown.w;
    game_picture_.h = shown.h;
    game_picture_.pixels = shown.pixels;
    std::memcpy(game_picture_.palette6, shown.palette6, sizeof game_picture_.palette6);
    picture_kept_ = true;
  }
  if (game_picture_.pixels.empty()) return;
  overlay_.draw(game_picture_, overlay_pixels_);
  platform->present(overlay_pixels_.data(), game_picture_.w, game_picture_.h, game_picture_.palette6);
}

void Debugger::close_overlay() {
  overlay_.set_open(false);
  // Nothing was drawn if no picture was kept. Otherwise the game's picture is presented again at
  // once, without waiting for its next frame.
  if (!picture_kept_) return;
  picture_kept_ = false;
  if (p_.platform && !game_picture_.pixels.empty())
    p_.platform->present(game_picture_.pixels.data(), game_picture_.w, game_picture_.h, game_picture_.palette6);
}

// Clears breakpoints through remove_breakpoint, which also takes the watch marks out of the write
// barrier, and takes the front one each time because removal changes the list. With attached_
// false the stopping hooks return at once; a second call does nothing.
void Debugger::detach(const std::string& message) {
  if (!attached_) return;
  say(message + "\n");
  while (!breaks_.all().empty()) remove_breakpoint(breaks_.all().front().number);
  if (overlay_.is_open()) close_overlay();
  attached_ = false;
  resume_ = true;
}

}  // namespace ornqx
