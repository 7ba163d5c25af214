// Code page 437, the game's character set: which byte stands for a
// Unicode character in a text of the program, and texts between the code
// page and UTF-8.
#include "code_page.h"

namespace cp437 {

namespace {

// Bytes 0x80..0xFF.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The picture characters the font shows for bytes 0x01..0x1F, and 0x7F.
constexpr char16_t kPictures[31] = {
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8,
    0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA,
    0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191,
    0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Kept apart from the pictures table because its byte, 0x7F, does not follow on from 0x1F.
constexpr char16_t kHouse = 0x2302;

}  // namespace

// Searches the tables that character_of indexes, so byte_of(character_of(b)) gives back b for
// every byte. The reverse does not hold for control characters: a line break maps to byte 0x0A,
// which character_of shows as picture 0x25D9.
int byte_of(char32_t c) {
  // Plain ASCII, control characters included (tabs and line breaks in texts).
  if (c < 0x80) return static_cast<int>(c);
  // The index is the distance from 0x80: 0x00E9 stands at index 2, so its byte is 0x82.
  for (int b = 0; b < 128; b++)
    if (kUpperHalf[b] == c) return 0x80 + b;
  for (int b = 0; b < 31; b++)
    if (kPictures[b] == c) return 1 + b;
  if (c == kHouse) return 0x7F;
  return -1;
}

char32_t character_of(uint8_t byte) {
  if (byte >= 0x80) return kUpperHalf[byte - 0x80];
  if (byte >= 1 && byte <= 31) return kPictures[byte - 1];
  if (byte == 0x7F) return kHouse;
  return byte;
}

// Never fails. Each sequence of two to four bytes shrinks to one and each stray byte is copied as
// one, so the result is never longer than the input and the reserved size is enough.
std::string from_utf8(std::string_view text, char unmappable) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += text[i++];
      continue;
    }
    const int32_t c = utf8::read(text, i);
    // Since read leaves i unmoved on failure, just one byte is copied here and decoding is tried
    // again at the next one.
    if (c < 0) {
      out += text[i++];
      continue;
    }
    const int mapped = byte_of(static_cast<char32_t>(c));
    out += mapped >= 0 ? static_cast<char>(mapped) : unmappable;
  }
  return out;
}

}  // namespace cp437

namespace utf8 {

// Needs i < s.size(). ASCII gives -1 too, so callers handle bytes below 0x80 themselves.
int32_t read(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  // Number of continuation bytes after the lead. 0xC0 and 0xC1 could only begin overlong forms,
  // and leads above 0xF4 would pass 0x10FFFF.
  const int more = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
  if (more < 0 || i + static_cast<size_t>(more) >= s.size()) return -1;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three more bytes.
  // E2 98 BA starts with 2, becomes 0x98 after the second byte and 0x263A after the third.
  int32_t c = lead & (0x3F >> more);
  for (int k = 1; k <= more; k++) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return -1;
    c = c << 6 | (b & 0x3F);
  }
  // Overlong forms and surrogates are no UTF-8 either.
  const int32_t least[] = {0, 0x80, 0x800, 0x10000};
  // The bytes E0 80 80, for example, decode to 0, below the 0x800 that a three-byte form must
  // reach.
  if (c < least[more] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return -1;
  i += static_cast<size_t>(more) + 1;
  return c;
}

// Expects a valid code point, as surrogates and values above 0x10FFFF are not checked for. The
// lead byte takes the top bits and each later byte six more: 0x00E9 becomes C3 A9.
void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace utf8
