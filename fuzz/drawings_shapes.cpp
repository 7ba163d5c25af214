// Fuzzes the drawings layer with any shape, colour, opacity, region and
// coordinates a program could give, regions set to any rectangle, painted
// into the screen at each opacity.
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/drawings.h"
#include "runtime/player.h"

namespace {

ornqx::Player& player() {
  static ornqx::Player* p = [] {
    auto* q = new ornqx::Player;
    q->vm.allocate(0x1000);
    q->vm.process_area_end = 0x1000;
    ornqx::alloc_screen_buffers(*q);
    ornqx::init_regions(*q);
    ornqx::init_drawings(*q);
    q->errors.ignore_errors = true;
    static std::vector<uint8_t> ghost(65536);
    for (int a = 0; a < 256; a++)
      for (int b = 0; b < 256; b++) ghost[a * 256 + b] = static_cast<uint8_t>((a * 3 + b) / 4);
    q->palette.ghost = ghost.data();
    return q;
  }();
  return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ornqx;
  Player& p = player();
  init_drawings(p);
  // Each 36 bytes: a region rectangle (4 ints) then draw's eight arguments
  // (type, colour, opacity and region taken from bytes to reach the valid
  // range often, coordinates as given).
  for (size_t at = 0; at + 36 <= size && at < 36 * 64; at += 36) {
    int32_t v[9];
    std::memcpy(v, data + at, sizeof v);
    Region& r = p.screen.region[1 + (data[at] & 7)];
    r.x0 = v[0] % 400, r.x1 = v[1] % 400, r.y0 = v[2] % 300, r.y1 = v[3] % 300;
    const int32_t type = data[at + 16] % 7, colour = data[at + 17], opacity = data[at + 18] % 17,
                  region = data[at + 19] % 33;
    const int32_t h = draw(p, type, colour, opacity, region, v[5], v[6], v[7], v[8] >> (data[at + 20] & 31));
    if (h && (data[at + 21] & 1)) move_draw(p, h, colour ^ 1, opacity, v[6], v[5], v[8], v[7]);
  }
  paint_drawings(p);
  return 0;
}
