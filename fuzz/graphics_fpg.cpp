// Fuzzes FPG loading: the record walk, palette adoption and remapping.
#include "graphics_fuzz_player.h"

using namespace ornqx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 7 (a version byte the loader does not read) with its low four
  // bits set makes a forced palette remap the pixels; the remapping table
  // costs hundreds of colour searches, so it is kept to a share of inputs.
  const uint8_t selector = size > 7 ? data[7] : 0;
  Player& p = fuzz_player((selector & 0x0F) == 0x0F);
  int32_t file = load_fpg_image(p, std::vector<uint8_t>(data, data + size));
  volatile unsigned sink = 0;
  if (p.graphics.g[file].loaded())
    for (int32_t code = 1; code < 1000; code++)
      if (uint8_t* r = p.graphics.g[file].records[code]) sink = sink + touch_graphic(r);
  unload_fpg(p, file);
  return 0;
}
