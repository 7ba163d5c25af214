// Helpers of the string built-ins: string variables as destinations, and
// the case tables.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace ornqx {

struct Player;

// A string variable that a built-in may write: its text starts at byte
// `bytes` of mem and holds at most `capacity` characters plus the zero.
struct StringDestination {
  int32_t address = 0;
  uint8_t* bytes = nullptr;
  int64_t capacity = 0;
};

// True when d is a string address whose header word (at d - 1) carries
// 0xDAD in its top 12 bits. The capacity is the header's, cut so that the
// text and its zero never reach past the end of mem.
bool string_destination(Player& p, int32_t d, StringDestination& out);

// Length of the text at a destination, bounded by the end of mem.
int64_t destination_length(const Player& p, const StringDestination& d);

// Tells the scheduler that `count` bytes from `first_byte` of a destination
// were written (a string variable may lie in a process block).
void destination_written(Player& p, const StringDestination& d, int64_t first_byte, int64_t count);

// Case tables: entry 0x20 leaves the character unchanged.
extern const std::array<uint8_t, 256> strupper;
extern const std::array<uint8_t, 256> strlower;

}  // namespace ornqx
