// ornasm on arbitrary source text (any bytes, UTF-8 or not): it either
// lists errors, each naming a line of the source, or makes an image whose
// file reads back. Includes are refused, so that only the input is read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ornasm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  auto no_includes = [](const std::string&, std::string&) { return false; };
  ornasm::AssemblyResult r = ornasm::assemble(source, "fuzz.s", no_includes);
  if (r.errors.size() > ornasm::kMostErrorsListed + 1) std::abort();
  if (!r.ok()) return 0;
  ornasm::Image back;
  std::string error;
  if (!ornasm::parse_image_file(ornasm::image_file_bytes(r.image), back, error)) std::abort();
  return 0;
}
