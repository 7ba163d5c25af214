// The debugger's console on the player's standard input and output. On a
// terminal, lines are edited with libedit (history, cursor keys); from a
// pipe or a file, plain lines are read, so that scripts can drive it.
// While it waits for a line it calls back every few milliseconds, so the
// window stays alive (and its overlay may answer instead).
#pragma once
#include <functional>
#include <string>
#include <string_view>

struct editline;
struct history;

namespace ornqx {

class Console {
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  enum class Read { line, abandoned, end };
  // Reads one line (without its end). `idle` runs while nothing is typed;
  // when it returns true the read is given up (Read::abandoned).
  Read read_line(std::string& line, const std::function<bool()>& idle);
  // A terminal user typed something while the game runs (never blocks).
  bool input_waiting() const;
  bool terminal() const { return editor_ != nullptr; }
  void print(std::string_view text);

 private:
  static int next_character(editline* el, wchar_t* c);
  Read read_plain_line(std::string& line, const std::function<bool()>& idle);

  editline* editor_ = nullptr;
  history* history_ = nullptr;
  const std::function<bool()>* idle_ = nullptr;
  bool abandoned_ = false;
  std::string pending_;  // bytes read from a pipe past the last line given out
  bool input_ended_ = false;
};

}  // namespace ornqx
