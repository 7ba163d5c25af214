// Code page 437, the game's character set: texts of a program are stored
// in it (sources are written in UTF-8), and fonts hold their characters
// under its codes.
#pragma once
#include <cstdint>

namespace cp437 {

// The byte for Unicode character `c`, or -1 when the code page has no such
// character. ASCII, control characters included, stands for itself.
int byte_of(char32_t c);

// The Unicode character a byte shows: ASCII for 0x20..0x7E, the picture
// characters of the PC's font for 0x01..0x1F and 0x7F, the letters and
// signs of the code page above; 0 for byte 0.
char32_t character_of(uint8_t byte);

}  // namespace cp437
