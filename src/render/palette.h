// The palette: `paleta` (the program's colours, 6-bit components), its
// faded copy `dac` that is shown, fades, and the colour tables built from
// the palette (translucency `ghost`, colour distances `cuad`).
#pragma once
#include <cstdint>
#include <vector>

namespace ornqx {

struct Player;

struct Palette {
  uint8_t paleta[768] = {};
  uint8_t dac[768] = {};
  uint32_t palcrc = 0;
  bool paleta_cargada = false;  // a palette has been adopted from a file
  bool adaptar_paleta = false;  // a forced palette is in effect
  bool hacer_fade = false;      // a loader wants the new palette faded in by nueva_paleta
  // Fade state: current levels and targets per component, speed.
  int32_t dacout_r = 64, dacout_g = 64, dacout_b = 64;
  int32_t dacout_speed = 8;
  int32_t now_dacout_r = 64, now_dacout_g = 64, now_dacout_b = 64;
  std::vector<uint8_t> ghost_inicial;  // 0x10200 bytes; ghost = ghost_inicial + 0x200
  uint8_t* ghost = nullptr;
  std::vector<int32_t> cuad;           // 64 x 64 squared distances
};

// Start-up: the translucency table storage and the distance table.
void alloc_colour_tables(Player& p);
// Start-up: black palette and DAC, fade levels, then the default palette.
void init_palette(Player& p);
// Steps the fade one step towards its target; applies the DAC.
void set_paleta(Player& p);
void set_dac(Player& p);
// A new palette is in `paleta`: checksums, tables, font colours.
void nueva_paleta(Player& p);
// Nearest colour of `paleta` to a 6-bit colour, among 1..255 (never 0 nor
// the system font's ink colour).
uint8_t find_color(Player& p, int r, int g, int b);
// True while the fade levels differ from their targets.
bool fade_in_progress(const Player& p);
// Frame step: step a fade in progress, or apply a pending palette.
void palette_frame_step(Player& p);
// Exit fade: to full level at speed 4.
void fade_out_at_exit(Player& p);

}  // namespace ornqx
