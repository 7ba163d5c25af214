// Until scroll planes land, no scroll window is ever active.
#include "runtime/player.h"

namespace ornqx {

bool scroll0_fills_screen(const Player&) { return false; }

}  // namespace ornqx
