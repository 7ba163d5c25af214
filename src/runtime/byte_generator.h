// The 128-byte state machine behind the random numbers and the keyed
// scrambling of memory, files and the program texts block: bytes 0..126 are
// the pool, byte 127 the current position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ornqx {

struct ByteGenerator {
  uint8_t state[128] = {};

  // One step: the next byte of the stream.
  uint8_t next() {
    unsigned a = state[127] & 127u;
    unsigned i = (a + state[a]) & 127u;
    if (i == 127) i = 0;
    state[127] = static_cast<uint8_t>(i);
    state[i] = static_cast<uint8_t>(a + state[i] + 1);
    return state[i];
  }

  // Fills the state with the seed's four bytes repeated, mixes in up to 127
  // key bytes (stopping at a zero byte), and runs the machine 2048 steps so
  // that nearby seeds give unrelated streams.
  void seed(uint32_t n, std::string_view key) {
    for (int k = 0; k < 128; k += 4) std::memcpy(state + k, &n, 4);
    for (size_t k = 0; k < key.size() && k < 127 && key[k] != 0; ++k)
      state[k] ^= static_cast<uint8_t>(key[k]);
    state[127] &= 0x7f;
    for (int k = 0; k < 2048; ++k) next();
  }

  // XORs n bytes in place with the stream.
  void scramble(uint8_t* bytes, size_t n) {
    for (size_t k = 0; k < n; ++k) bytes[k] ^= next();
  }
};

}  // namespace ornqx
