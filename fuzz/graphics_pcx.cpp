// Fuzzes load_map/pcx with PCX pictures: the header checks and the
// run-length decoder.
#include "graphics_fuzz_player.h"

using namespace ornqx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 1 (a version byte the loader does not read) with its low four
  // bits set makes a forced palette remap the pixels; the remapping table
  // costs hundreds of colour searches, so it is kept to a share of inputs.
  const uint8_t selector = size > 1 ? data[1] : 0;
  Player& p = fuzz_player((selector & 0x0F) == 0x0F);
  int32_t code = load_map_image(p, std::vector<uint8_t>(data, data + size));
  volatile unsigned sink = 0;
  if (code) sink = sink + touch_graphic(p.graphics.g[0].records[code]);
  unload_runtime_graphic(p, code);
  return 0;
}
