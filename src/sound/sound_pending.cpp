// Until sound lands, there is no audio device.
#include "runtime/player.h"

namespace ornqx {

void init_sound(Player&) {}
void close_sound(Player&) {}

}  // namespace ornqx
