// The program's arguments in a recording: one line, `0 arguments "A" "B"`,
// each argument in double quotes so that blanks, empty arguments and any
// byte survive the line format (`\"`, `\\` and `\xNN` inside; `#` is
// written `\x23`, since the format ends a line's words there).
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "replay/session.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// Where the program's arguments start in the command line the player keeps:
// after argument 0 and the image, or (a packaged player, whose image is
// itself) right after argument 0.
size_t first_program_argument(const Player& p) { return p.start.exec_size != 0 ? 1 : 2; }

// The byte of two hex digits at text[i].
bool hex_byte(std::string_view text, size_t i, char& out) {
  unsigned value = 0;
  if (i + 2 > text.size()) return false;
  const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
  if (error != std::errc{} || end != text.data() + i + 2) return false;
  out = static_cast<char>(value);
  return true;
}

}  // namespace

std::vector<std::string> program_arguments(const Player& p) {
  const std::vector<std::string>& all = p.start.args;
  const size_t first = std::min(first_program_argument(p), all.size());
  return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
}

void set_program_arguments(Player& p, const std::vector<std::string>& arguments) {
  std::vector<std::string>& all = p.start.args;
  all.resize(std::min(first_program_argument(p), all.size()));
  all.insert(all.end(), arguments.begin(), arguments.end());
}

std::string quoted_arguments(const std::vector<std::string>& arguments) {
  std::string out;
  for (const std::string& a : arguments) {
    out += out.empty() ? "\"" : " \"";
    for (const char c : a) {
      const auto b = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (b < 0x20 || b == 0x7F || c == '#') {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", b);
        out += escape;
      } else {
        out += c;
      }
    }
    out += '"';
  }
  return out;
}

bool read_quoted_arguments(std::string_view text, std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  const auto blank = [&](size_t k) { return text[k] == ' ' || text[k] == '\t' || text[k] == '\r'; };
  while (true) {
    while (i < text.size() && blank(i)) i++;
    if (i == text.size()) return true;
    if (text[i++] != '"') return false;
    std::string a;
    while (true) {
      if (i >= text.size()) return false;  // no closing quote
      const char c = text[i++];
      if (c == '"') break;
      if (c != '\\') {
        a += c;
        continue;
      }
      if (i >= text.size()) return false;
      const char e = text[i++];
      if (e == '"' || e == '\\') {
        a += e;
      } else if (char b; e == 'x' && hex_byte(text, i, b)) {
        a += b;
        i += 2;
      } else {
        return false;
      }
    }
    if (i < text.size() && !blank(i)) return false;
    out.push_back(std::move(a));
  }
}

}  // namespace ornqx
