// describe_world_file on arbitrary bytes: it either refuses them with a
// WorldFileError or describes them, and then the description must build
// exactly the same bytes again. Nothing may be read outside the input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "world_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);  // exactly the input: reads past it are caught
  std::string text;
  try {
    text = mkres::describe_world_file(bytes);
  } catch (const mkres::WorldFileError&) {
    return 0;
  }
  if (mkres::build_world_file(text) != bytes) std::abort();  // the description lost something
  return 0;
}
