// Until the mode 7 layer lands, its table is empty.
#include "runtime/player.h"

namespace ornqx {

void init_sin_cos(Player&) {}
bool m7_window_rect(const Player&, int, int32_t&, int32_t&, int32_t&, int32_t&) { return false; }
void pinta_m7(Player&, int) {}

}  // namespace ornqx
