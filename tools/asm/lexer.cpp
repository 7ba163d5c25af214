#include "lexer.h"

#include <cctype>
#include <cstdio>

#include "code_page.h"

namespace ornasm {
namespace {

// '@' starts block-local labels; names with '$' are kept for the assembler's own labels.
bool ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@'; }
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

constexpr int kUnmappable = '?';

struct TextReading {
  TextBytes texts;
  std::vector<TextWarning>* warnings;
};

// The column of byte `at` in characters (UTF-8 continuation bytes do not count).
int character_column(std::string_view s, size_t at) {
  int column = 1;
  for (size_t k = 0; k < at && k < s.size(); k++) column += (static_cast<unsigned char>(s[k]) & 0xC0) != 0x80;
  return column;
}

// A character of a literal that is not ASCII: its code-page byte, or '?'
// with a warning when the code page has none.
int code_page_character(std::string_view s, size_t& i, const TextReading& how) {
  const size_t at = i;
  if (how.texts == TextBytes::as_written) return static_cast<unsigned char>(s[i++]);
  const int32_t c = utf8::read(s, i);
  if (c < 0) {
    if (how.warnings)
      how.warnings->push_back({character_column(s, at), "bytes that are not UTF-8 are kept as they are"});
    return static_cast<unsigned char>(s[i++]);
  }
  const int b = cp437::byte_of(static_cast<char32_t>(c));
  if (b >= 0) return b;
  if (how.warnings) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string message(1, '\'');
    message.append(s.substr(at, i - at)).append("' (").append(code).append(") has no place in code page 437: stored as '?'");
    how.warnings->push_back({character_column(s, at), std::move(message)});
  }
  return kUnmappable;
}

// Reads one character of a quoted literal, handling the usual escapes.
int read_char(std::string_view s, size_t& i, const TextReading& how) {
  if (static_cast<unsigned char>(s[i]) >= 0x80) return code_page_character(s, i, how);
  char c = s[i++];
  if (c != '\\') return static_cast<unsigned char>(c);
  if (i >= s.size()) throw SourceError{"unfinished escape sequence"};
  char e = s[i++];
  switch (e) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '0': return 0;
    case '\\': return '\\';
    case '\'': return '\'';
    case '"': return '"';
    case 'x': {
      int v = 0, digits = 0;
      while (i < s.size() && digits < 2 && std::isxdigit(static_cast<unsigned char>(s[i]))) {
        char h = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
        v = v * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
        ++digits;
      }
      if (digits == 0) throw SourceError{"\\x needs hexadecimal digits"};
      return v;
    }
    default: throw SourceError{std::string("unknown escape sequence \\") + e};
  }
}

int64_t read_number(std::string_view s, size_t& i) {
  int base = 10;
  if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) base = 16, i += 2;
  else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'b' || s[i + 1] == 'B')) base = 2, i += 2;
  uint64_t v = 0;
  int digits = 0;
  while (i < s.size()) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    int d;
    if (c == '_') { ++i; continue; }
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
    else break;
    if (d >= base) throw SourceError{"bad digit in number"};
    v = v * base + d;
    if (v > 0xFFFFFFFFFull * 16) throw SourceError{"number too large"};
    ++i, ++digits;
  }
  if (digits == 0) throw SourceError{"number without digits"};
  return static_cast<int64_t>(v);
}

// A name from s[i], moving i past it. A built-in named "a/b": the slash and
// the second half are taken only if the whole is such a name, so that
// "a/b" stays a division otherwise.
std::string read_identifier(std::string_view s, size_t& i, bool (*is_slash_name)(std::string_view)) {
  size_t b = i++;
  while (i < s.size() && ident_char(s[i])) ++i;
  if (i + 1 < s.size() && s[i] == '/' && ident_start(s[i + 1]) && is_slash_name) {
    size_t j = i + 2;
    while (j < s.size() && ident_char(s[j])) ++j;
    if (is_slash_name(s.substr(b, j - b))) i = j;
  }
  return std::string(s.substr(b, i - b));
}

// 'c': the character's code, from the opening quote at s[i].
int read_character_literal(std::string_view s, size_t& i, const TextReading& how) {
  ++i;
  if (i >= s.size()) throw SourceError{"unfinished character literal"};
  const int v = read_char(s, i, how);
  if (i >= s.size() || s[i] != '\'') throw SourceError{"character literal needs a closing '"};
  ++i;
  return v;
}

// "text": its bytes, from the opening quote at s[i].
std::string read_string_literal(std::string_view s, size_t& i, const TextReading& how) {
  std::string text;
  ++i;
  while (true) {
    if (i >= s.size()) throw SourceError{"unfinished string literal"};
    if (s[i] == '"') {
      ++i;
      return text;
    }
    text.push_back(static_cast<char>(read_char(s, i, how)));
  }
}

// The operator or punctuation at s[i] (the longest that matches), moving i past it.
std::string read_punctuation(std::string_view s, size_t& i) {
  static const char* const puncts[] = {"<<=", ">>=", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||",
                                       "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "(", ")",
                                       "[", "]", ",", "=", "+", "-", "*", "/", "%", "&", "|",
                                       "^", "~", "!", "<", ">", ":", "."};
  for (const char* p : puncts) {
    std::string_view ps(p);
    if (s.substr(i, ps.size()) == ps) {
      i += ps.size();
      return std::string(ps);
    }
  }
  throw SourceError{std::string("unexpected character '") + s[i] + "'"};
}

}  // namespace

std::vector<Token> tokenize(std::string_view s, bool (*is_slash_name)(std::string_view), TextBytes texts,
                            std::vector<TextWarning>* warnings) {
  const TextReading how{texts, warnings};
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ';') break;
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    Token t;
    t.column = static_cast<int>(i) + 1;
    if (ident_start(c)) {
      t.kind = Tok::ident;
      t.text = read_identifier(s, i, is_slash_name);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      t.kind = Tok::number;
      t.value = read_number(s, i);
      if (i < s.size() && ident_char(s[i])) throw SourceError{"bad character after number"};
    } else if (c == '\'') {
      t.kind = Tok::number;
      t.value = read_character_literal(s, i, how);
    } else if (c == '"') {
      t.kind = Tok::string;
      t.text = read_string_literal(s, i, how);
    } else {
      t.kind = Tok::punct;
      t.text = read_punctuation(s, i);
    }
    out.push_back(std::move(t));
  }
  Token e;
  e.kind = Tok::end;
  e.column = static_cast<int>(s.size()) + 1;
  out.push_back(e);
  return out;
}

}  // namespace ornasm
