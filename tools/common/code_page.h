// Code page 437, the game's character set: texts of a program are stored
// in it (sources, disassemblies and the debugger's output are UTF-8), and
// fonts hold their characters under its codes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The byte for Unicode character `c`, or -1 when the code page has no such
// character. ASCII, control characters included, stands for itself.
int byte_of(char32_t c);

// The Unicode character a byte shows: ASCII for 0x20..0x7E, the picture
// characters of the PC's font for 0x01..0x1F and 0x7F, the letters and
// signs of the code page above; 0 for byte 0.
char32_t character_of(uint8_t byte);

// UTF-8 text in the code page: a character it has no place for becomes
// `unmappable`; bytes that are no UTF-8 are kept as they are.
std::string from_utf8(std::string_view text, char unmappable = '?');

}  // namespace cp437

namespace utf8 {

// The code point of the UTF-8 sequence at s[i] (its first byte 0x80 or
// more), moving i past it; -1 (i unmoved) when the bytes are no UTF-8.
int32_t read(std::string_view s, size_t& i);

// Appends the UTF-8 form of code point `c`.
void append(std::string& out, char32_t c);

}  // namespace utf8
