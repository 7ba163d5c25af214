// Tokens of one source line of ornasm.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ornasm {

enum class Tok { ident, number, string, punct, end };

struct Token {
  Tok kind = Tok::end;
  std::string text;   // identifier name, punctuation, or the decoded bytes of a string
  int64_t value = 0;  // numbers and character literals
  int column = 0;     // 1-based, for messages
};

// Thrown by every stage for a fault in the source; the driver adds file and line.
struct SourceError {
  std::string message;
};

// Splits one line into tokens, stopping at a ';' comment. `is_slash_name`
// says whether "a/b" is one name (the built-ins `load_map/pcx` and friends);
// otherwise '/' is division.
std::vector<Token> tokenize(std::string_view line, bool (*is_slash_name)(std::string_view));

}  // namespace ornasm
