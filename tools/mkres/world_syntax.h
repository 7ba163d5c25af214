// The words of a world description (see world_parse.cpp for its
// statements).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkres::world_syntax {

// One word of a line: `key=value`, or a value alone (empty key).
struct Token {
  std::string key;
  std::string value;  // unquoted
};

// Splits line `number` into tokens: blanks separate them, `#` starts a
// comment, double quotes (with \" \\ and \xHH) keep blanks and `#` inside a
// value. Throws WorldTextError.
std::vector<Token> tokenize(std::string_view line, int number);

// A letter or _, then letters, digits and _.
bool is_name(const std::string& s);

// Decimal or 0x hexadecimal, optionally signed, within low..high; `what`
// names the value in the refusal.
int64_t number(const std::string& text, int64_t low, int64_t high, int line, const std::string& what);
int16_t int16_value(const std::string& text, int line, const std::string& what);
uint16_t uint16_value(const std::string& text, int line, const std::string& what);
int32_t int32_value(const std::string& text, int line, const std::string& what);
// Bits joined by "|": numbers, and with `wall_names` the wall flag names.
int32_t bits_value(const std::string& text, bool wall_names, int line, const std::string& what);
// Pairs of hex digits appended to `out`.
void hex_bytes(const std::string& text, std::vector<uint8_t>& out, int line, const std::string& what);

}  // namespace mkres::world_syntax
