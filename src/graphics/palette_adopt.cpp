#include "graphics/palette_adopt.h"

#include <algorithm>
#include <cstring>

#include "runtime/player.h"

namespace ornqx {

FilePalette::FilePalette(const uint8_t* file_bytes) {
  for (int i = 0; i < 768; i++) rgb[i] = std::min<uint8_t>(file_bytes[i], 63);
}

void adopt_palette(Player& p, const FilePalette& file) {
  Palette& pal = p.palette;
  if (std::memcmp(file.rgb, pal.paleta, 768) != 0) {
    if (pal.dacout_r <= 62 || pal.dacout_g <= 62 || pal.dacout_b <= 62) {
      // The change is hidden behind a fade to black and back in.
      pal.hacer_fade = true;
      start_fade(p, 64, 64, 64, 8);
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
  if (palette_crc(file.rgb) == p.palette.palcrc) return false;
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
