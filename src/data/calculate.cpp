// The expression evaluator of `calculate`.
//
// Grammar, lowest precedence first, binary operators left-associative:
//   level0  := level1 { ("^" | "|" | "&") level1 }       xor, or, and
//   level1  := level2 { ("<<" | ">>") level2 }
//   level2  := level3 { ("+" | "-") level3 }
//   level3  := level4 { ("*" | "/" | "%") level4 }
//   level4  := { "+" } ( "-" level4 | "!" level4 | primary )
//   primary := "(" level0 ")" | "sqrt" primary | number
// Words are case-insensitive: mod, not, xor, or, and, sqrt, and pi.
#include "data/calculate.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>

#include "data/numbers.h"

namespace ornqx {
namespace {

using namespace calc;

// Nesting of parentheses and unary operators that the parser follows before
// it calls the text an error, so that a long string cannot exhaust the host
// stack. Any expression that fits the code table nests far less deeply.
constexpr int kMaxNesting = 256;

struct Calculation {
  Entry compiled[kCodeRoom];
  int compiled_length = 0;
  int token = t_end;
  double number_value = 0;     // value of the last number token
  const char* cursor;  // read position
  const char* text_end;        // end of the text
  int nesting = 0;

  Calculation(std::string_view text) : cursor(text.data()), text_end(text.data() + text.size()) {}

  bool at_end() const { return cursor == text_end || *cursor == '\0'; }

  void next_token();
  bool read_number();
  bool read_hex_number();
  bool convert_long_number(const char* start, bool overflows);
  void read_word();

  void emit(int op, double value = 0) {
    if (token == t_error) return;
    if (compiled_length == kCodeRoom) {  // the code table is full: the text is too long an expression
      token = t_error;
      return;
    }
    compiled[compiled_length++] = {op, value};
  }

  bool enter() {
    if (++nesting > kMaxNesting) token = t_error;
    return token != t_error;
  }

  void level0();
  void level1();
  void level2();
  void level3();
  void level4();
  void primary();
  bool evaluate(double& result) const;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Calculation::next_token() {
  if (token == t_error) return;  // once an error is found, nothing more is read
  while (!at_end() && *cursor == ' ') ++cursor;
  if (at_end()) {
    token = t_end;
    return;
  }
  const char c = *cursor;
  if (is_digit(c) || c == '.') {
    token = read_number() ? t_number : t_error;
    return;
  }
  if (is_letter(c)) {
    read_word();
    return;
  }
  ++cursor;
  const bool doubled = !at_end() && *cursor == c;
  switch (c) {
    case '(': token = t_open; return;
    case ')': token = t_close; return;
    case '+': token = t_plus; return;
    case '-': token = t_minus; return;
    case '*': token = t_mul; return;
    case '/': token = t_div; return;
    case '%': token = t_mod; return;
    case '!': token = t_not; return;
    case '<':
    case '>':
      token = doubled ? (c == '<' ? t_shl : t_shr) : t_error;
      if (doubled) ++cursor;
      return;
    case '^':
    case '|':
    case '&':
      token = c == '^' ? t_xor : c == '|' ? t_or : t_and;
      if (doubled) ++cursor;
      return;
    default: token = t_error; return;
  }
}

// Hexadecimal constants keep their low 32 bits, as the program's own
// constants do: 0xFFFFFFFF is -1.
bool Calculation::read_hex_number() {
  uint32_t v = 0;
  int digits = 0;
  for (int h; !at_end() && (h = hex_value(*cursor)) >= 0; ++cursor, ++digits)
    v = v << 4 | static_cast<uint32_t>(h);
  number_value = static_cast<int32_t>(v);
  return digits > 0;
}

// Texts too long for the exact quick conversion: the library's correctly
// rounded one; a value too large for a double is infinity, one too small
// is 0 (`overflows` says which a range error is).
bool Calculation::convert_long_number(const char* start, bool overflows) {
#ifdef _LIBCPP_VERSION
  // This libc++ (the browser build's) has no from_chars for doubles; strtod
  // rounds as correctly. The text is digits with at most one point.
  const std::string text(start, cursor);
  char* end = nullptr;
  errno = 0;
  number_value = std::strtod(text.c_str(), &end);
  if (errno == ERANGE) number_value = overflows ? HUGE_VAL : 0.0;
  else if (end != text.c_str() + text.size()) return false;
  return true;
#else
  auto [ptr, ec] = std::from_chars(start, cursor, number_value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) number_value = overflows ? HUGE_VAL : 0.0;
  else if (ec != std::errc() || ptr != cursor) return false;
  return true;
#endif
}

bool Calculation::read_number() {
  const char* start = cursor;
  if (*start == '0' && text_end - start >= 2 && (start[1] == 'x' || start[1] == 'X')) {
    cursor = start + 2;
    return read_hex_number();
  }
  // Digits kept as an integer mantissa: up to 15 significant digits the
  // mantissa and the power of ten are exact doubles, and one division gives
  // the correctly rounded value (the nearest double to the text).
  uint64_t mantissa = 0;
  int digits = 0, fraction = 0;
  auto take_digits = [&](int& counter) {
    for (; !at_end() && is_digit(*cursor); ++cursor, ++counter) {
      if (mantissa || *cursor != '0') ++digits;
      mantissa = mantissa * 10 + static_cast<unsigned>(*cursor - '0');
    }
  };
  int whole = 0;
  take_digits(whole);
  const bool at_least_one = digits > 0;  // a non-zero whole part: overflow, not underflow
  if (!at_end() && *cursor == '.') {
    ++cursor;
    if (at_end() || !is_digit(*cursor)) return false;
    take_digits(fraction);
  }
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                       1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20,
                                       1e21, 1e22};
  if (digits <= 15 && fraction <= 22) {
    number_value = static_cast<double>(mantissa) / kPowers[fraction];
    return true;
  }
  return convert_long_number(start, at_least_one);
}

void Calculation::read_word() {
  char w[32];
  int n = 0;
  while (!at_end() && is_letter(*cursor)) {
    if (n == 31) {  // no word is that long
      token = t_error;
      return;
    }
    w[n++] = static_cast<char>(*cursor++ | 0x20);
  }
  const std::string_view word(w, static_cast<size_t>(n));
  token = t_error;
  switch (n) {
    case 2:
      if (word == "or") token = t_or;
      else if (word == "pi") {
        token = t_number;
        number_value = 3.14159265359;
      }
      break;
    case 3:
      if (word == "mod") token = t_mod;
      else if (word == "not") token = t_not;
      else if (word == "xor") token = t_xor;
      else if (word == "and") token = t_and;
      break;
    case 4:
      if (word == "sqrt") token = t_sqrt;
      break;
  }
}

void Calculation::level0() {
  level1();
  while (token == t_xor || token == t_or || token == t_and) {
    const int op = token;
    next_token();
    level1();
    emit(op);
  }
}

void Calculation::level1() {
  level2();
  while (token == t_shl || token == t_shr) {
    const int op = token;
    next_token();
    level2();
    emit(op);
  }
}

void Calculation::level2() {
  level3();
  while (token == t_plus || token == t_minus) {
    const int op = token;
    next_token();
    level3();
    emit(op);
  }
}

void Calculation::level3() {
  level4();
  while (token == t_mul || token == t_div || token == t_mod) {
    const int op = token;
    next_token();
    level4();
    emit(op);
  }
}

void Calculation::level4() {
  while (token == t_plus) next_token();
  if (token == t_minus || token == t_not) {
    const int op = token == t_minus ? t_neg : t_not;
    if (!enter()) return;
    next_token();
    level4();
    --nesting;
    emit(op);
    return;
  }
  primary();
}

void Calculation::primary() {
  switch (token) {
    case t_open:
      if (!enter()) return;
      next_token();
      level0();
      --nesting;
      if (token != t_close) token = t_error;
      next_token();
      return;
    case t_sqrt:
      if (!enter()) return;
      next_token();
      primary();
      --nesting;
      emit(t_sqrt);
      return;
    case t_number:
      emit(t_number, number_value);
      next_token();
      return;
    default:
      token = t_error;
      return;
  }
}

// Applies a one-operand operator to v; false when it cannot.
bool apply_unary(int op, double& v) {
  if (op == t_neg) v = -v;
  else if (op == t_not) v = ~numeric::truncate_to_int(v);
  else {
    if (v < 0 || v >= 2147483648.0) return false;
    v = std::sqrt(v);
  }
  return true;
}

// Applies a two-operand operator, leaving the result in l; false when it
// cannot (division by zero, an unknown operator). The arithmetic ones work
// on doubles, the others on the operands truncated to integers.
bool apply_binary(int op, double& l, double r) {
  if (op <= t_div) {
    switch (op) {
      case t_plus: l += r; return true;
      case t_minus: l -= r; return true;
      case t_mul: l *= r; return true;
      case t_div:
        if (r == 0) return false;
        l /= r;
        return true;
      default: return false;
    }
  }
  const int32_t li = numeric::truncate_to_int(l), ri = numeric::truncate_to_int(r);
  switch (op) {
    case t_mod:
      if (ri == 0) return false;
      l = ri == -1 ? 0 : li % ri;  // the most negative number % -1 is 0, not a trap
      return true;
    case t_shl: l = static_cast<int32_t>(static_cast<uint32_t>(li) << (ri & 31)); return true;
    case t_shr: l = li >> (ri & 31); return true;
    case t_xor: l = li ^ ri; return true;
    case t_or: l = li | ri; return true;
    case t_and: l = li & ri; return true;
    default: return false;
  }
}

bool Calculation::evaluate(double& result) const {
  double stack[kCodeRoom];
  int n = 0;
  for (int k = 0; k < compiled_length; ++k) {
    const Entry& en = compiled[k];
    if (en.op == t_number) {
      stack[n++] = en.value;
      continue;
    }
    const bool unary = en.op == t_neg || en.op == t_not || en.op == t_sqrt;
    if (n < (unary ? 1 : 2)) return false;
    if (unary) {
      if (!apply_unary(en.op, stack[n - 1])) return false;
      continue;
    }
    const double r = stack[--n];
    if (!apply_binary(en.op, stack[n - 1], r)) return false;
  }
  if (n != 1) return false;
  result = stack[0];
  return true;
}

}  // namespace

bool evaluate_expression(std::string_view text, double& result) {
  Calculation c(text);
  c.next_token();
  c.level0();
  if (c.token != t_end) return false;  // an error, or text left after the expression
  return c.evaluate(result);
}

int32_t calculate_text(std::string_view text) {
  double v = 0;
  return evaluate_expression(text, v) ? numeric::truncate_to_int(v) : 0;
}

}  // namespace ornqx
