// build_world_file on arbitrary text: it either refuses it with a
// WorldTextError or builds a file, whose description builds that same file
// again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "world_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes;
  try {
    bytes = mkres::build_world_file(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const mkres::WorldTextError&) {
    return 0;
  }
  if (mkres::build_world_file(mkres::describe_world_file(bytes)) != bytes) std::abort();
  return 0;
}
