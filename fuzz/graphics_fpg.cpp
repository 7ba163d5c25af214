// Fuzzes FPG loading: the record walk, palette adoption and remapping.
#include "graphics_fuzz_player.h"

using namespace ornqx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file's byte 7 (its version, unread) chooses whether a forced palette
  // remaps the pixels.
  const uint8_t selector = size > 7 ? data[7] : 0;
  Player& p = fuzz_player(selector & 1);
  int32_t file = load_fpg_image(p, std::vector<uint8_t>(data, data + size));
  volatile unsigned sink = 0;
  if (p.graphics.g[file].loaded())
    for (int32_t code = 1; code < 1000; code++)
      if (uint8_t* r = p.graphics.g[file].grf[code]) sink = sink + touch_graphic(r);
  unload_fpg(p, file);
  return 0;
}
