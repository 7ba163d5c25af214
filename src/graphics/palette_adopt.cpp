#include "graphics/palette_adopt.h"

#include <algorithm>
#include <cstring>

#include "runtime/player.h"

namespace ornqx {

uint32_t palette_checksum(const uint8_t* pal) {
  uint32_t c = 0;
  for (int i = 0; i < 768; i++) c = (c + pal[i]) * 2;
  return c;
}

FilePalette::FilePalette(const uint8_t* file_bytes) {
  for (int i = 0; i < 768; i++) rgb[i] = std::min<uint8_t>(file_bytes[i], 63);
}

namespace {

// The fade-out that hides the change of palette: the targets go to black at
// the usual speed, and the frame cycle steps them.
void start_fade_out(Player& p) {
  Palette& pal = p.palette;
  bool at_black = pal.now_dacout_r == 64 && pal.now_dacout_g == 64 && pal.now_dacout_b == 64;
  pal.dacout_r = pal.dacout_g = pal.dacout_b = 64;
  pal.dacout_speed = 8;
  if (!at_black && p.vm.valid_word(global::fading)) p.vm.mem[global::fading] = 1;
}

}  // namespace

void adopt_palette(Player& p, const FilePalette& file) {
  Palette& pal = p.palette;
  if (std::memcmp(file.rgb, pal.paleta, 768) != 0) {
    if (pal.dacout_r <= 62 || pal.dacout_g <= 62 || pal.dacout_b <= 62) {
      pal.hacer_fade = true;
      start_fade_out(p);
    }
    std::memcpy(pal.paleta, file.rgb, 768);
    nueva_paleta(p);
  }
  pal.paleta_cargada = true;
}

void adopt_first_palette(Player& p, const FilePalette& file) {
  if (!p.palette.paleta_cargada) adopt_palette(p, file);
}

bool build_translation(Player& p, const FilePalette& file, uint8_t (&table)[256]) {
  if (!p.palette.adaptar_paleta) return false;
  if (palette_checksum(file.rgb) == p.palette.palcrc) return false;
  table[0] = 0;
  for (int k = 1; k < 256; k++)
    table[k] = find_color(p, file.rgb[3 * k], file.rgb[3 * k + 1], file.rgb[3 * k + 2]);
  return true;
}

void remap_pixels(uint8_t* pixels, size_t count, const uint8_t (&table)[256]) {
  for (size_t i = 0; i < count; i++) pixels[i] = table[pixels[i]];
}

void adaptar(Player& p, uint8_t* pixels, size_t count, const FilePalette& file) {
  uint8_t table[256];
  if (build_translation(p, file, table)) remap_pixels(pixels, count, table);
}

}  // namespace ornqx
