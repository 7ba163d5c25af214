// The words of a world description: tokens of a line, numbers in the
// ranges of the file's fields, bit sets and hex bytes; each refusal names
// the line.
#include "world_syntax.h"

#include <algorithm>
#include <charconv>

#include "world_model.h"
#include "world_text.h"

namespace mkres::world_syntax {

// isalpha() and isalnum() are undefined for negative values other than EOF, hence the casts. As no
// digit may come first, a name cannot be mistaken for a number.
bool is_name(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Splits a line into tokens: blanks separate them, `#` starts a comment,
// double quotes (with \" \\ and \xHH) keep blanks and `#` inside a value.
std::vector<Token> tokenize(std::string_view line, int number) {
  // `text` collects a token with quotes and escapes undone, and key_end marks its first `=`
  // outside quotes. For name="a b" it ends as `name=a b` with key_end 4, giving key "name" and
  // value "a b". A token without `=` gets an empty key, which is how callers know a positional
  // value.
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // Counting \r as a blank lets text with CRLF line ends through.
    if (c == ' ' || c == '\t' || c == '\r') { i++; continue; }
    if (c == '#') break;
    std::string text;
    bool quoted = false;
    size_t key_end = std::string::npos;
    // A `#` ends a token even with no blank before it: `10#x` is 10 and a comment.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
      // Later signs belong to the value: a=b=c is key a with value b=c.
      if (line[i] == '=' && key_end == std::string::npos) key_end = text.size();
      if (line[i] != '"') { text += line[i++]; continue; }
      quoted = true;
      i++;
      for (;;) {
        if (i >= line.size()) throw WorldTextError(number, "a quoted text is not closed");
        char q = line[i++];
        if (q == '"') break;
        if (q != '\\') { text += q; continue; }
        if (i >= line.size()) throw WorldTextError(number, "a quoted text is not closed");
        char e = line[i++];
        if (e == '"' || e == '\\') {
          text += e;
        } else if (e == 'x' && i + 1 < line.size() && hex_digit(line[i]) >= 0 && hex_digit(line[i + 1]) >= 0) {
          // Takes exactly two digits, so \x41B is A followed by B.
          text += static_cast<char>(hex_digit(line[i]) * 16 + hex_digit(line[i + 1]));
          i += 2;
        } else {
          throw WorldTextError(number, std::string("unknown escape \\") + e + " in a quoted text (use \\\", \\\\ or \\xHH)");
        }
      }
    }
    if (key_end != std::string::npos) {
      tokens.push_back({text.substr(0, key_end), text.substr(key_end + 1)});
      // An empty key would make the token pass for a positional value.
      if (tokens.back().key.empty()) throw WorldTextError(number, "\"=" + tokens.back().value + "\" has no setting name");
    } else if (quoted) {
      throw WorldTextError(number, "a quoted text must be the value of a setting (name=\"...\")");
    } else {
      tokens.push_back({"", text});
    }
  }
  return tokens;
}

int64_t number(const std::string& text, int64_t low, int64_t high, int line, const std::string& what) {
  std::string_view s = text;
  bool negative = false;
  // Sign and 0x prefix are taken off by hand, because from_chars() accepts neither for an unsigned
  // number.
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // "0x" alone stays decimal and is refused for the x left over; 010 is decimal 10, not octal.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  // `end` must reach the end of the text, or "12abc" would pass as 12.
  if (s.empty() || error == std::errc::invalid_argument || end != s.data() + s.size())
    throw WorldTextError(line, what + " \"" + text + "\" is not a number");
  // On overflow from_chars() leaves `magnitude` at 0, so the error has to be tested too. The limit
  // of 2^40 lies above the ranges used in this file. Larger values are refused by too_big,
  // whatever the casts give.
  const bool too_big = error == std::errc::result_out_of_range || magnitude > (uint64_t{1} << 40);
  const int64_t v = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (too_big || v < low || v > high)
    throw WorldTextError(line, what + " " + text + " is out of range " + std::to_string(low) + ".." + std::to_string(high));
  return v;
}
int16_t int16_value(const std::string& text, int line, const std::string& what) {
  // number() has checked the range, so the cast loses nothing.
  return static_cast<int16_t>(number(text, INT16_MIN, INT16_MAX, line, what));
}
uint16_t uint16_value(const std::string& text, int line, const std::string& what) {
  return static_cast<uint16_t>(number(text, 0, UINT16_MAX, line, what));
}
int32_t int32_value(const std::string& text, int line, const std::string& what) {
  return static_cast<int32_t>(number(text, INT32_MIN, INT32_MAX, line, what));
}
// Bits joined by "|": numbers, and for walls the names of the wall bits.
int32_t bits_value(const std::string& text, bool wall_names, int line, const std::string& what) {
  // Bits gather unsigned, and the range lets a number be written either way: -1 and 0xffffffff
  // both set all 32 bits. For walls, solid|0x100 joins the named bit with 0x100. An empty part, as
  // in "1||2", is refused by number().
  uint32_t bits = 0;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    auto named = std::find_if(std::begin(kWallFlagNames), std::end(kWallFlagNames), [&](const WallFlagName& n) { return part == n.name; });
    if (wall_names && named != std::end(kWallFlagNames))
      bits |= static_cast<uint32_t>(named->bit);
    else if (wall_names && is_name(part))
      throw WorldTextError(line, what + ": unknown wall flag \"" + part +
                                     "\" (known: two_sided, solid, skip_locate, translucent, or a number)");
    else
      bits |= static_cast<uint32_t>(number(part, INT32_MIN, UINT32_MAX, line, what));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return static_cast<int32_t>(bits);
}
// Appends to `out`, high digit first: "ff0a" adds 255 and 10, and an empty text adds nothing.
// Bytes before a bad digit are already in `out` when it throws.
void hex_bytes(const std::string& text, std::vector<uint8_t>& out, int line, const std::string& what) {
  if (text.size() % 2) throw WorldTextError(line, what + ": an odd number of hex digits");
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) throw WorldTextError(line, what + ": \"" + text + "\" is not hex bytes");
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
}

}  // namespace mkres::world_syntax
