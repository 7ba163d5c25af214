// A stand-in system font bitmap (every printable character an outlined
// box) used until the designed 6 x 8 font is in place.
#include <array>
#include <cstdint>

namespace ornqx {

const uint8_t* placeholder_system_font() {
  static const std::array<uint8_t, 1536> bits = [] {
    std::array<uint8_t, 1536> b{};
    // The bitmap is one stream of 48 bits per glyph, 6 bits per row.
    for (int c = 33; c < 127; c++) {
      for (int row = 0; row < 7; row++) {
        for (int col = 0; col < 5; col++) {
          if (row != 0 && row != 6 && col != 0 && col != 4) continue;
          int bit = c * 48 + row * 6 + col;
          b[bit >> 3] |= static_cast<uint8_t>(0x80 >> (bit & 7));
        }
      }
    }
    return b;
  }();
  return bits.data();
}

}  // namespace ornqx
