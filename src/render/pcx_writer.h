// The PCX writer: an 8-bit run-length-encoded PCX picture with its 256-colour
// palette, used by screen snapshots and by the graphic save built-ins.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ornqx {

// Results of write_pcx.
inline constexpr int kPcxOk = 0;
inline constexpr int kPcxNoBuffer = 1;    // the work buffer could not be had; nothing written
inline constexpr int kPcxWriteFailed = 2; // bad size or the file refused the bytes

// Encodes width x height palette indices (row pitch = width) as a whole PCX
// file into `out`: header, runs, the byte 12 and the palette (6-bit
// components of `palette_6bit` times 4).
int encode_pcx(const uint8_t* pixels, int width, int height, const uint8_t* palette_6bit, std::vector<uint8_t>& out);
// Writes that PCX file to an open file.
int write_pcx(const uint8_t* pixels, int width, int height, const uint8_t* palette_6bit, std::FILE* file);

}  // namespace ornqx
