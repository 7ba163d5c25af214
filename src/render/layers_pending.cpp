// Until the text, drawing, scroll and mode 7 layers land, their tables are empty.
#include "runtime/player.h"

namespace ornqx {

void stop_all_scrolls(Player&) {}
bool scroll_window_rect(const Player&, int, int32_t&, int32_t&, int32_t&, int32_t&) { return false; }
void paint_scroll_window(Player&, int) {}
void init_sin_cos(Player&) {}
bool m7_window_rect(const Player&, int, int32_t&, int32_t&, int32_t&, int32_t&) { return false; }
void pinta_m7(Player&, int) {}

}  // namespace ornqx
