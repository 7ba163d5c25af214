/*
 * Reads command lines from standard input in one of two ways and writes text to standard output.
 * With an editor, el_gets fetches its characters through next_character; without one,
 * read_plain_line cuts lines out of a byte buffer. Both wait in slices of kIdleMs and run the
 * caller's idle function after each slice without input, which can give up the read. idle_ and
 * abandoned_ carry that function and its answer across libedit's C interface, and mean something
 * only during one read_line call.
 */
#include "debug/console.h"

#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace ornqx {

namespace {

constexpr int kStandardInput = 0;
constexpr int kIdleMs = 20;  // how often the window is looked after while waiting
constexpr int kHistoryLines = 500;

const char* prompt(EditLine*) { return "(ornqx) "; }

// Waits up to `ms` for standard input; true when it can be read.
bool readable(int ms) {
  pollfd fd{kStandardInput, POLLIN, 0};
  // An error, such as a signal interrupting the wait, counts as nothing to read, so the idle call
  // still gets its turn.
  return ::poll(&fd, 1, ms) > 0;
}

}  // namespace

// Leaves editor_ null when input is not a terminal or libedit fails to start; the other methods
// take that as the sign to read plain lines.
Console::Console() {
  if (!::isatty(kStandardInput)) return;
  editor_ = el_init("ornqx", stdin, stdout, stderr);
  if (!editor_) return;
  el_set(editor_, EL_PROMPT, prompt);
  el_set(editor_, EL_EDITOR, "emacs");
  // next_character is static, so it finds its console again through this client data.
  el_set(editor_, EL_CLIENTDATA, this);
  el_set(editor_, EL_GETCFN, &Console::next_character);
  history_ = history_init();
  HistEvent ev;
  if (history_) {
    history(history_, &ev, H_SETSIZE, kHistoryLines);
    history(history_, &ev, H_SETUNIQUE, 1);
    el_set(editor_, EL_HIST, history, history_);
  }
}

Console::~Console() {
  if (history_) history_end(history_);
  if (editor_) el_end(editor_);
}

// libedit's source of characters: standard input, with the idle call in
// between, so that a terminal console never freezes the window.
int Console::next_character(EditLine* el, wchar_t* c) {
  void* data = nullptr;
  el_get(el, EL_CLIENTDATA, &data);
  Console& self = *static_cast<Console*>(data);
  for (;;) {
    if (readable(kIdleMs)) {
      unsigned char byte;
      const ssize_t n = ::read(kStandardInput, &byte, 1);
      if (n <= 0) return 0;  // end of input
      *c = static_cast<wchar_t>(byte);
      return 1;
    }
    if (self.idle_ && (*self.idle_)()) {
      // libedit's caller gets no line for -1 just as for end of input; this flag tells the two
      // apart.
      self.abandoned_ = true;
      return -1;
    }
  }
}

Console::Read Console::read_line(std::string& line, const std::function<bool()>& idle) {
  if (!editor_) return read_plain_line(line, idle);
  idle_ = &idle;
  abandoned_ = false;
  int count = 0;
  const char* text = el_gets(editor_, &count);
  idle_ = nullptr;
  if (abandoned_) {
    // Leaves the unfinished prompt line, so the next output starts on its own row.
    std::fputs("\n", stdout);
    return Read::abandoned;
  }
  if (!text || count <= 0) return Read::end;
  line.assign(text, static_cast<size_t>(count));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (history_ && !line.empty()) {
    HistEvent ev;
    history(history_, &ev, H_ENTER, line.c_str());
  }
  return Read::line;
}

// One read may bring several lines or part of one, so the surplus stays in pending_. Input
// "a\nb\nc" gives "a", then "b", and "c" once the input has ended, although no line end follows
// it.
Console::Read Console::read_plain_line(std::string& line, const std::function<bool()>& idle) {
  for (;;) {
    const size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      line.assign(pending_, 0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return Read::line;
    }
    if (input_ended_) {
      if (pending_.empty()) return Read::end;
      line.swap(pending_);
      pending_.clear();
      return Read::line;
    }
    if (readable(kIdleMs)) {
      char buf[4096];
      const ssize_t n = ::read(kStandardInput, buf, sizeof buf);
      if (n <= 0) input_ended_ = true;
      else pending_.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (idle()) return Read::abandoned;
  }
}

// False for a pipe or a file, whose waiting bytes would otherwise pause the game at each frame.
bool Console::input_waiting() const { return editor_ && readable(0); }

void Console::print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Text without a line end could otherwise stay in the buffer.
  std::fflush(stdout);
}

}  // namespace ornqx
