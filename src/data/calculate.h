// `calculate`: an arithmetic expression written in a string, compiled into
// postfix code and evaluated on a stack of doubles.
#pragma once
#include <cstdint>
#include <string_view>

namespace ornqx {
namespace calc {

// Token codes, which are also the operation codes of the postfix code.
enum Token : int {
  t_end = 1, t_error = 2, t_number = 3, t_open = 4, t_close = 5, t_plus = 6, t_minus = 7,
  t_mul = 8, t_div = 9, t_mod = 10, t_shl = 11, t_shr = 12, t_xor = 13, t_or = 14, t_and = 15,
  t_not = 16, t_sqrt = 17, t_neg = 18,
};

// Room of the postfix code and of the evaluation stack.
inline constexpr int kCodeRoom = 64;

struct Entry {
  int op;        // a Token code; t_number pushes `value`
  double value;
};

}  // namespace calc

// Evaluates an expression text; false on any syntax or arithmetic error.
// The text ends at its end or at a zero byte.
bool evaluate_expression(std::string_view text, double& result);

// The value of `calculate`: the result truncated toward zero, 0 on any error.
int32_t calculate_text(std::string_view text);

}  // namespace ornqx
