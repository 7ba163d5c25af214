/*
 * Turns the palette bytes of loaded files into the screen palette, or into a table that translates
 * pixels to it. A loader wraps the bytes in a FilePalette, offers that for adoption, and then
 * remaps its pixels. Adoption comes first because the table is matched against the screen palette
 * current at that moment. The flags adopted_from_file and forced in the player's palette decide
 * which of these steps take effect.
 */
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
  if (std::memcmp(file.rgb, pal.rgb, 768) != 0) {
    if (pal.fade_target_r <= 62 || pal.fade_target_g <= 62 || pal.fade_target_b <= 62) {
      // The change is hidden behind a fade to black and back in.
      pal.fade_in_wanted = true;
      start_fade(p, 64, 64, 64, 8);
    }
    std::memcpy(pal.rgb, file.rgb, 768);
    adopt_new_palette(p);
  }
  // Set even when the colours were equal, so that later adopt_first_palette calls leave the screen
  // palette alone.
  pal.adopted_from_file = true;
}

void adopt_first_palette(Player& p, const FilePalette& file) {
  if (!p.palette.adopted_from_file) adopt_palette(p, file);
}

bool build_translation(Player& p, const FilePalette& file, uint8_t (&table)[256]) {
  if (!p.palette.forced) return false;
  // Equal checksums count as equal palettes, so the pixels can stay as they are.
  if (palette_crc(file.rgb) == p.palette.checksum) return false;
  // Index 0 is fixed rather than matched by colour, so 0 pixels remain 0.
  table[0] = 0;
  for (int k = 1; k < 256; k++)
    table[k] = find_color(p, file.rgb[3 * k], file.rgb[3 * k + 1], file.rgb[3 * k + 2]);
  return true;
}

void remap_pixels(uint8_t* pixels, size_t count, const uint8_t (&table)[256]) {
  for (size_t i = 0; i < count; i++) pixels[i] = table[pixels[i]];
}

void remap_to_palette(Player& p, uint8_t* pixels, size_t count, const FilePalette& file) {
  uint8_t table[256];
  if (build_translation(p, file, table)) remap_pixels(pixels, count, table);
}

}  // namespace ornqx
