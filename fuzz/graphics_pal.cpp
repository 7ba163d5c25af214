// Fuzzes load_pal over every kind of palette-bearing file.
#include "graphics_fuzz_player.h"

using namespace ornqx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Player& p = fuzz_player(false);
  std::vector<uint8_t> image(data, data + size);
  load_pal_image(p, image);
  for (int i = 0; i < 768; i++)
    if (p.palette.paleta[i] > 63) __builtin_trap();  // the screen palette stays 6-bit
  return 0;
}
