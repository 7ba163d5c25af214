// The debugger's console on screen: the last lines of its output and the
// line being typed, drawn with the built-in 6 x 8 font over a copy of the
// picture last presented. The game's own screen buffers are never drawn
// into, so nothing the game reads (or captures) changes. F12 opens and
// closes it; while it is open the game is stopped and the keyboard types
// into it.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ornqx {

class Overlay {
 public:
  static constexpr Key kToggleKey = Key::f12;
  static constexpr size_t kKeptLines = 64;

  bool is_open() const { return open_; }
  void set_open(bool open) { open_ = open; }
  void add_output(std::string_view text);
  // A key or text event while open; true when it finished a line (Return),
  // which is then in `submitted`.
  bool edit(const InputEvent& ev, std::string& submitted);
  // `out` becomes the picture's pixels with the overlay drawn over them.
  void draw(const Picture& picture, std::vector<uint8_t>& out) const;

 private:
  bool open_ = false;
  std::deque<std::string> lines_;
  std::string typing_;
  std::string partial_;  // output after the last line end
};

}  // namespace ornqx
