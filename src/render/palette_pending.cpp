// First cut of the palette until the palette subsystem lands: the tables
// exist and the DAC is uploaded; no fades.
#include <cstring>

#include "runtime/player.h"

namespace ornqx {

void alloc_colour_tables(Player& p) {
  p.palette.ghost_inicial.assign(0x10200, 0);
  // Taken after assign, which may move the storage; past the 0x200 bytes in front exactly 0x10000
  // remain, one for each pair of colours.
  p.palette.ghost = p.palette.ghost_inicial.data() + 0x200;
  p.palette.cuad.resize(64 * 64);
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++) p.palette.cuad[i * 64 + j] = (i - j) * (i - j);
}

void init_palette(Player& p) {
  std::memset(p.palette.paleta, 0, 768);
  std::memset(p.palette.dac, 0, 768);
  // Comes after both clears, so the platform receives the zeroed table.
  set_dac(p);
}

void set_paleta(Player&) {}
void set_dac(Player& p) {
  if (p.platform) p.platform->set_palette(p.palette.dac);
}
void nueva_paleta(Player&) {}
// The search starts at entry 1, so colour 0 is never returned, and the strict comparison keeps the
// lowest index on a tie: with an all-zero palette each request gives 1.
uint8_t find_color(Player& p, int r, int g, int b) {
  int best = 1, best_d = 1 << 30;
  for (int k = 1; k < 256; k++) {
    const uint8_t* c = p.palette.paleta + 3 * k;
    int d = (r - c[0]) * (r - c[0]) + (g - c[1]) * (g - c[1]) + (b - c[2]) * (b - c[2]);
    if (d < best_d) best = k, best_d = d;
  }
  return static_cast<uint8_t>(best);
}
bool fade_in_progress(const Player&) { return false; }
void palette_frame_step(Player& p) { word(p, global::fading) = 0; }
void fade_out_at_exit(Player&) {}

}  // namespace ornqx
