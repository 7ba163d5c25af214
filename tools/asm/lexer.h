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

// Something in a text literal worth telling but not an error: a character
// the code page cannot hold, bytes that are no UTF-8. `column` counts
// characters from 1.
struct TextWarning {
  int column = 0;
  std::string message;
};

// How the characters of text and character literals are stored: turned
// from UTF-8 into the game's code page (program texts), or kept as the
// bytes written (file names, which belong to the host).
enum class TextBytes { code_page, as_written };

// Splits one line into tokens, stopping at a ';' comment. `is_slash_name`
// says whether "a/b" is one name (the built-ins `load_map/pcx` and friends);
// otherwise '/' is division. With `warnings`, what the code page cannot hold
// is reported there (the character is stored as '?'; bytes that are no
// UTF-8 are kept as they are, as in sources written in the code page).
// `\xNN` escapes always give the byte NN.
std::vector<Token> tokenize(std::string_view line, bool (*is_slash_name)(std::string_view),
                            TextBytes texts = TextBytes::code_page, std::vector<TextWarning>* warnings = nullptr);

}  // namespace ornasm
