// Fuzzes load_map/pcx with MAP files (and whatever else arrives).
#include "graphics_fuzz_player.h"

using namespace ornqx;

// Loads the bytes as one graphic, reads all its pixels if a code comes back, then unloads it; byte
// 7's low bit forces the palette.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t selector = size > 7 ? data[7] : 0;
  Player& p = fuzz_player(selector & 1);
  int32_t code = load_map_image(p, std::vector<uint8_t>(data, data + size));
  volatile unsigned sink = 0;
  if (code) sink = sink + touch_graphic(p.graphics.g[0].grf[code]);
  unload_runtime_graphic(p, code);
  return 0;
}
