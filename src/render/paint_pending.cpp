// Until process painting lands, frames paint no layers.
#include "runtime/player.h"

namespace ornqx {

void paint_passes(Player&) {}
void paint_demo_notice(Player&) {}
void mark_painted_boxes(Player&, bool) {}

}  // namespace ornqx
