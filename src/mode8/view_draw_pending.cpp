// Until the view drawing code lands, a view shows nothing of the world.
#include "mode8/mode8.h"

namespace ornqx {

void draw_world_view(Player&, int) {}

}  // namespace ornqx
