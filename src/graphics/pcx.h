// PCX pictures, the subset the player reads: 8 bits per pixel, one colour
// plane, run-length encoded, with a 256-colour palette after the data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr size_t kPcxHeader = 128;

// Encoding 1, 8 bits per pixel, one plane (bytes 2, 3 and 65).
bool is_pcx(const uint8_t* bytes, size_t size);

struct PcxSize {
  int32_t width = 0, height = 0;
  int32_t bytes_per_line = 0, planes = 0;
};
// The picture's size from the header (the caller has checked is_pcx).
PcxSize pcx_size(const uint8_t* bytes);

// Decodes the picture into `dest` (width x height bytes), never reading past
// the end of the image nor writing past the destination. The palette that
// follows the data is converted to 0..63 in place, kept in `pcx_palette` and
// adopted while no palette has been loaded; a file too short to hold it
// leaves `has_pcx_palette` false and the screen palette alone.
void decode_pcx(Player& p, std::vector<uint8_t>& image, uint8_t* dest);

}  // namespace ornqx
