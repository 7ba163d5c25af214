// Until mode 7 lands, no mode 7 window is ever active.
#include "runtime/player.h"

namespace ornqx {

void stop_all_mode7(Player&) {}

}  // namespace ornqx
