// Until scroll planes and mode 7 land, no plane window is ever active.
#include "runtime/player.h"

namespace ornqx {

bool scroll0_fills_screen(const Player&) { return false; }
void stop_all_mode7(Player&) {}

}  // namespace ornqx
