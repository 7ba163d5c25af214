// Until the font subsystem lands there are no fonts.
#include "runtime/player.h"

namespace ornqx {

void init_fonts(Player&) {}
void system_font(Player&) {}

}  // namespace ornqx
