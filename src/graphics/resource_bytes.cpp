#include "graphics/resource_bytes.h"

#include <cstring>
#include <new>
#include <string>

#include "files/lookup.h"
#include "runtime/player.h"

namespace ornqx {

int read_whole_resource(Player& p, std::string_view name, int not_found_error,
                        std::vector<uint8_t>& out) {
  out.clear();
  bool found;
  try {
    found = read_resource(p, std::string(name).c_str(), out);
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(out);
    return 100;
  }
  return found ? 0 : not_found_error;
}

bool has_signature(const std::vector<uint8_t>& image, const char (&tag)[4]) {
  static constexpr uint8_t tail[4] = {0x1A, 0x0D, 0x0A, 0x00};
  return image.size() >= 7 && std::memcmp(image.data(), tag, 3) == 0 &&
         std::memcmp(image.data() + 3, tail, 4) == 0;
}

}  // namespace ornqx
