// Until the text, drawing, scroll and mode 7 layers land, their tables are empty.
#include "runtime/player.h"

namespace ornqx {

void stop_all_scrolls(Player&) {}
void init_sin_cos(Player&) {}

}  // namespace ornqx
