// The case tables of `strupr` and `strlwr`.
#include <array>

#include "data/strings.h"

namespace ornqx {
namespace {

// Entries left at 0x20 tell convert_case to keep the byte, so digits, punctuation and unlisted
// codes pass through. 'c' gives 2 + 'A' = 'C'.
constexpr std::array<uint8_t, 256> make_upper() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = 0x20;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 'A');
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c);
  // Accented letters of code page 437 become plain capitals.
  for (int c : {0x83, 0x85, 0x86, 0x8F, 0xA0}) t[c] = 'A';
  for (int c : {0x88, 0x89, 0x8A}) t[c] = 'E';
  for (int c : {0x8B, 0x8C, 0x8D, 0xA1}) t[c] = 'I';
  for (int c : {0x93, 0x95, 0xA2}) t[c] = 'O';
  for (int c : {0x96, 0x97, 0xA3}) t[c] = 'U';
  t[0x98] = 'Y';
  return t;
}

// Codes from 0x80 up have no entry here, so strlwr leaves accented letters as they are.
constexpr std::array<uint8_t, 256> make_lower() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = 0x20;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 'a');
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c);
  return t;
}

}  // namespace

// Both tables are computed at compile time, so they are ready before any dynamic initializer runs.
const std::array<uint8_t, 256> strupper = make_upper();
const std::array<uint8_t, 256> strlower = make_lower();

}  // namespace ornqx
