// The program texts block from untrusted bytes, plain or scrambled.
#include <vector>

#include "runtime/texts_block.h"

using namespace ornqx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProgramTexts t;
  adopt_texts_block(t, std::vector<char>(data, data + size));
  size_t total = 0;
  for (int k = 0; k < ProgramTexts::kSlots; ++k)
    if (const char* s = program_text(t, k))
      while (*s++) ++total;
  return total == static_cast<size_t>(-1);
}
