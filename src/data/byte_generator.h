// The byte generator behind `rand`, the shuffle of `sort`, the texts block
// and the encode built-ins: a pool of 127 bytes plus the current position
// (byte 127), stepped one byte at a time.
#pragma once
#include <cstdint>
#include <string_view>

namespace ornqx {

struct ByteGenerator {
  uint8_t state[128] = {};
};

// Fills the 128 state bytes with the little-endian bytes of `seed` repeated.
void fill_with_seed(ByteGenerator& g, uint32_t seed);

// The next byte (`next_random_byte`): a = state[127]; i = (a + state[a]) mod 128, with
// 127 replaced by 0; state[127] = i; state[i] = a + state[i] + 1 (mod 256).
uint8_t next_random_byte(ByteGenerator& g);

// Seeds the generator of the texts block and the encode built-ins: the seed
// repeated, the key's bytes (up to its first zero, at most 127) XORed into
// the first bytes, the top bit of the position cleared, 2048 bytes drawn.
void init_rnd_coder(ByteGenerator& g, uint32_t seed, std::string_view key);

}  // namespace ornqx
