// load_pal and force_pal: the screen palette taken from a palette, graphic,
// font or PCX file.
#include <cstring>

#include "graphics/palette_adopt.h"
#include "graphics/pcx.h"
#include "graphics/resource_bytes.h"
#include "graphics/store.h"
#include "runtime/player.h"

namespace ornqx {

// Where the palette of a palette-bearing file is: after the PAL, FPG or FNT
// signature at 8, after the MAP signature at 48, a PCX's last 768 bytes (8
// bits per component). Files too short to hold it are not recognised.
bool palette_of_file(const std::vector<uint8_t>& image, uint8_t (&out)[768]) {
  const uint8_t* b = image.data();
  const size_t size = image.size();
  if ((has_signature(image, "pal") || has_signature(image, "fpg") || has_signature(image, "fnt")) &&
      size >= 8 + 768) {
    std::memcpy(out, b + 8, 768);
    return true;
  }
  if (has_signature(image, "map") && size >= 48 + 768) {
    std::memcpy(out, b + 48, 768);
    return true;
  }
  if (is_pcx(b, size) && size >= kPcxHeader + 768) {
    for (int i = 0; i < 768; i++) out[i] = b[size - 768 + i] >> 2;
    return true;
  }
  return false;
}

int32_t load_pal_image(Player& p, std::vector<uint8_t>& image) {
  if (p.palette.forced) {
    raise_error(p, error::palette_forced);
    return 0;
  }
  uint8_t pal[768];
  if (!palette_of_file(image, pal)) {
    raise_error(p, error::not_palette_file);
    return 0;
  }
  adopt_palette(p, FilePalette(pal));
  return 1;
}

int32_t load_pal(Player& p, std::string_view name) {
  if (p.palette.forced) {
    raise_error(p, error::palette_forced);
    return 0;
  }
  std::vector<uint8_t> image;
  if (!read_resource_or_raise(p, name, error::palette_not_found, image)) return 0;
  return load_pal_image(p, image);
}

int32_t force_pal(Player& p, bool off, std::string_view name) {
  p.palette.forced = false;
  if (off) return 0;  // later loads are no longer remapped
  if (load_pal(p, name) != 1) return 0;
  p.palette.forced = true;
  return 1;
}

}  // namespace ornqx
