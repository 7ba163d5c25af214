// Fuzzes load_pal over every kind of palette-bearing file.
#include "graphics_fuzz_player.h"

using namespace ornqx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  uint8_t pal[768];
  volatile unsigned sink = 0;
  if (palette_of_file(image, pal)) sink = sink + pal[0] + pal[767];
  if (!adopt_this_time()) return 0;  // the whole load, with its costly adoption, now and then
  Player& p = fuzz_player(false, true);
  load_pal_image(p, image);
  for (int i = 0; i < 768; i++)
    if (p.palette.rgb[i] > 63) __builtin_trap();  // the screen palette stays 6-bit
  return 0;
}
