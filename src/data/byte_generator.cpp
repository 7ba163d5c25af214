#include "data/byte_generator.h"

namespace ornqx {

void fill_with_seed(ByteGenerator& g, uint32_t seed) {
  for (int k = 0; k < 128; ++k) g.state[k] = static_cast<uint8_t>(seed >> (8 * (k % 4)));
}

uint8_t next_random_byte(ByteGenerator& g) {
  // The position is kept in 0..126 by every seeding routine; the mask keeps
  // the read of state[a] inside the pool whatever the state holds.
  const unsigned a = g.state[127] & 127u;
  unsigned i = (a + g.state[a]) & 127u;
  if (i == 127) i = 0;
  g.state[127] = static_cast<uint8_t>(i);
  g.state[i] = static_cast<uint8_t>(a + g.state[i] + 1);
  return g.state[i];
}

void init_rnd_coder(ByteGenerator& g, uint32_t seed, std::string_view key) {
  fill_with_seed(g, seed);
  for (size_t k = 0; k < key.size() && k < 127 && key[k] != '\0'; ++k)
    g.state[k] ^= static_cast<uint8_t>(key[k]);
  g.state[127] &= 0x7f;
  for (int k = 0; k < 2048; ++k) next_random_byte(g);
}

}  // namespace ornqx
