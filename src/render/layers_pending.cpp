// Until the scroll layer lands, no scroll window is ever active.
#include "runtime/player.h"

namespace ornqx {

void stop_all_scrolls(Player&) {}
bool scroll_window_rect(const Player&, int, int32_t&, int32_t&, int32_t&, int32_t&) { return false; }
void paint_scroll_window(Player&, int) {}

}  // namespace ornqx
