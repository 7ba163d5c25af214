/*
 * Returns calculate_text of the one text argument, so a faulty expression gives 0.
 */
#include "data/calculate.h"
#include "runtime/builtin.h"

namespace ornqx::builtin {

void calculate(Player& p) {
  char scratch[2];
  ret(p, 1, calculate_text(text_arg(p, arg(p, 1, 0), scratch)));
}

}  // namespace ornqx::builtin
