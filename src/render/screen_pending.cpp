// First cut of the screen until the screen subsystem lands: buffers, a
// window, and a whole-screen restore and dump every frame.
#include "runtime/player.h"

namespace ornqx {

void alloc_screen_buffers(Player& p) {
  Screen& s = p.screen;
  s.copia.assign(static_cast<size_t>(s.vga_an) * s.vga_al, 0);
  s.copia2.assign(static_cast<size_t>(s.vga_an) * s.vga_al + s.vga_an, 0);
}

void volcado_parcial(Player&, int, int, int, int) {}

void svmode(Player& p) {
  if (p.platform && !p.platform->has_screen()) p.platform->open_screen(p.screen.vga_an, p.screen.vga_al, false);
  if (p.platform) p.platform->set_title("ORNQX 3.01");
}

void rvmode(Player& p) {
  if (p.platform && p.platform->is_fullscreen()) p.platform->toggle_fullscreen();
}

void restore_step(Player& p) {
  std::copy(p.screen.copia2.begin(), p.screen.copia2.begin() + p.screen.copia.size(), p.screen.copia.begin());
}

void dump_step(Player& p) {
  if (p.platform) p.platform->present(p.screen.copia.data(), p.screen.vga_an, p.screen.vga_al, p.palette.dac);
}

}  // namespace ornqx
