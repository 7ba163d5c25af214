// Until the sector engine lands, no process has a mode 8 object.
#include "runtime/player.h"

namespace ornqx {

void mode8_frame_sync(Player&) {}
void mode8_destroy_object(Player&, int32_t) {}
void object_avance(Player&, int32_t, int32_t, int32_t) {}

}  // namespace ornqx
