// What every loader of palette-bearing files shares: taking a file's
// palette as the screen palette, and remapping a graphic's pixels to the
// screen palette while a forced palette is in effect.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ornqx {

struct Player;

// A file palette copied with every component limited to 0..63, so that a
// lying file can never put values outside the 6-bit range into the tables
// built from the screen palette.
struct FilePalette {
  uint8_t rgb[768];
  explicit FilePalette(const uint8_t* file_bytes);
};

// Makes `pal` the screen palette (fading out and back in when the screen is
// not black); only marks a palette as loaded when it is the same already.
void adopt_palette(Player& p, const FilePalette& pal);
// The loaders' form: adopt only while no palette has been loaded yet.
void adopt_first_palette(Player& p, const FilePalette& pal);

// Translation table from `pal` to the screen palette (T[0] = 0). False when
// no remapping is wanted: no forced palette, or `pal` is the screen palette.
bool build_translation(Player& p, const FilePalette& pal, uint8_t (&table)[256]);
// Remaps `count` pixels through the table; 0 stays 0.
void remap_pixels(uint8_t* pixels, size_t count, const uint8_t (&table)[256]);
// remap_to_palette without a table: remaps `count` pixels from `pal` to the screen
// palette while a forced palette is in effect.
void remap_to_palette(Player& p, uint8_t* pixels, size_t count, const FilePalette& pal);

}  // namespace ornqx
