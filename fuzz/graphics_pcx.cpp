// Fuzzes load_map/pcx with PCX pictures: the header checks and the
// run-length decoder.
#include "graphics_fuzz_player.h"

using namespace ornqx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 1 (the PCX version, unread) chooses the forced palette.
  const uint8_t selector = size > 1 ? data[1] : 0;
  Player& p = fuzz_player(selector & 1);
  int32_t code = load_map_image(p, std::vector<uint8_t>(data, data + size));
  volatile unsigned sink = 0;
  if (code) sink = sink + touch_graphic(p.graphics.g[0].grf[code]);
  unload_runtime_graphic(p, code);
  return 0;
}
