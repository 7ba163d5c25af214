// Until the graphic store lands there are no graphics.
#include "runtime/player.h"

namespace ornqx {

void init_graphic_store(Player&) {}
uint8_t* graphic_lookup(Player& p, int32_t, int32_t) {
  e(p, 111);
  return nullptr;
}

}  // namespace ornqx
