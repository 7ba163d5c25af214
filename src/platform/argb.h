// 8-bit palette indices to 32-bit ARGB through a 256-entry table: the one
// conversion every presented frame goes through.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ornqx {

// table[i] = opaque ARGB of colour i, each 6-bit component times 4 (as a
// VGA palette upload shows it).
void build_argb_table(const uint8_t* palette6, uint32_t table[256]);

// Converts w x h indices (row pitch src_pitch bytes) into ARGB rows (row
// pitch dst_pitch bytes).
void indexed_to_argb(const uint8_t* src, size_t src_pitch, uint32_t* dst, size_t dst_pitch, int w, int h,
                     const uint32_t table[256]);

}  // namespace ornqx
