// The built-in 6 x 8 font from which font 0 is built: 256 glyphs (code page
// 437) of 8 rows of 6 pixels, 48 bits each, most significant bit first.
#pragma once
#include <cstdint>

namespace ornqx {

inline constexpr int kSystemFontGlyphWidth = 6, kSystemFontGlyphHeight = 8;
extern const uint8_t system_font_bitmap[1536];

}  // namespace ornqx
