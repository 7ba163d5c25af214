// Any text given to `calculate` evaluates or gives 0, without reading past
// its bytes or exhausting the stack.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/calculate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double v = 0;
  const bool ok = ornqx::evaluate_expression(text, v);
  const int32_t r = ornqx::calculate_text(text);
  if (!ok && r != 0) __builtin_trap();  // an error must give 0
  return 0;
}
