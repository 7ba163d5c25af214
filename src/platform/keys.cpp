// The two bytes of every key the player names.
#include "platform/keys.h"

#include <array>
#include <cstddef>

namespace ornqx {

namespace {

struct KeyBytes {
  uint8_t scan = 0, hardware = 0;
};

// Key::other is the last enumerator, so the table has a slot for each key, Key::none included.
constexpr std::size_t kKeys = static_cast<std::size_t>(Key::other) + 1;

// Filled at compile time from ORNQX_KEYS; Key::none and Key::other are not in that list and keep
// zeros.
constexpr std::array<KeyBytes, kKeys> kKeyBytes = [] {
  std::array<KeyBytes, kKeys> t{};
#define ORNQX_KEY_BYTES(name, scan, hardware) t[static_cast<std::size_t>(Key::name)] = {scan, hardware};
  ORNQX_KEYS(ORNQX_KEY_BYTES)
#undef ORNQX_KEY_BYTES
  return t;
}();

}  // namespace

uint8_t pc_scan_code(Key key) {
  const auto i = static_cast<std::size_t>(key);
  // The bound keeps a value cast from outside the enum from reading past the table.
  return i < kKeys ? kKeyBytes[i].scan : 0;
}

uint8_t hardware_code(Key key) {
  const auto i = static_cast<std::size_t>(key);
  return i < kKeys ? kKeyBytes[i].hardware : 0;
}

}  // namespace ornqx
