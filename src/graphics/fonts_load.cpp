// Loading and releasing fonts (`load_fnt`, `unload_fnt`) and keeping a
// font's pixels matched to the screen palette (`adapt_font_to_palette`).
#include <cstring>
#include <new>
#include <string>

#include "files/lookup.h"
#include "files/packfile.h"
#include "graphics/fonts.h"
#include "graphics/palette_adopt.h"
#include "render/palette.h"
#include "runtime/builtin.h"

namespace ornqx {

namespace {

// Remaps the font's pixel bytes [5452, end) from the colours of its own
// palette to the nearest colours of the screen palette (only while a forced
// palette is in effect and the two differ). The palette is taken limited to
// 6-bit components, whatever the file holds.
void adapt_font_pixels(Player& p, int n, size_t end) {
  uint8_t* img = p.fonts.fonts[n];
  remap_to_palette(p, img + kFntPixels, end - kFntPixels, FilePalette(img + kFntPalette));
}

int free_font_slot(const Fonts& f) {
  for (int n = 1; n < kFontSlots; n++) {
    if (!f.fonts[n]) return n;
  }
  return -1;
}

}  // namespace

// Loads the font file `name` into the lowest free slot 1..31; the slot, or 0
// after an ignored error.
int32_t load_fnt(Player& p, std::string_view name) {
  if (free_font_slot(p.fonts) < 0) {
    raise_error(p, error::too_many_fonts);
    return 0;
  }
  std::vector<uint8_t> bytes;
  int got;
  try {
    got = read_resource_checked(p, std::string(name).c_str(), bytes);
  } catch (const std::bad_alloc&) {
    raise_error(p, error::too_many_texts);
    return 0;
  }
  if (got == -2) {  // a packed member that does not unpack
    member_not_unpacked(p, std::string(name));
    return 0;
  }
  if (got < 0) {
    raise_error(p, error::font_not_found);
    return 0;
  }
  // An empty file (packed or not) fails the signature check: error 115.
  return load_fnt_image(p, std::move(bytes), name);
}

int32_t load_fnt_image(Player& p, std::vector<uint8_t>&& bytes, std::string_view name) {
  Fonts& f = p.fonts;
  const int slot = free_font_slot(f);
  if (slot < 0) {
    raise_error(p, error::too_many_fonts);
    return 0;
  }
  // A file too short to hold the character table is no font either.
  if (!is_fnt(bytes) || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    raise_error(p, error::not_font_file);
    return 0;
  }
  f.image[slot] = std::move(bytes);
  adopt_font_image(f, slot);
  FontInfo& info = f.f_i[slot];
  info.adapted_crc = info.palette_crc;
  std::memset(info.file_name, 0, sizeof info.file_name);
  if (name.size() < sizeof info.file_name) std::memcpy(info.file_name, name.data(), name.size());
  f.fnt = f.glyphs[slot];
  if (p.palette.forced) {
    adapt_font_pixels(p, slot, f.image[slot].size());
    info.adapted_crc = p.palette.checksum;
  }
  return slot;
}

void unload_fnt(Player& p, int32_t n) {
  Fonts& f = p.fonts;
  if (n < 1 || n >= kFontSlots || !f.fonts[n]) return;
  if (f.fnt == f.glyphs[n]) f.fnt = nullptr;
  f.fonts[n] = nullptr;
  std::vector<uint8_t>().swap(f.image[n]);
  f.f_i[n] = FontInfo{};
}

void adapt_font_to_palette(Player& p, int n) {
  Fonts& f = p.fonts;
  if (n < 1 || n >= kFontSlots || !f.fonts[n]) return;
  FontInfo& info = f.f_i[n];
  const uint32_t checksum = p.palette.checksum;
  if (info.adapted_crc == checksum) return;
  if (info.adapted_crc != info.palette_crc) {
    // The pixels were remapped for another palette: start again from the
    // colours stored in the file, so mappings never compound.
    std::vector<uint8_t> bytes;
    try {
      if (!read_resource(p, info.file_name, bytes)) return;
    } catch (const std::bad_alloc&) {
      return;
    }
    if (bytes.size() != f.image[n].size() || !is_fnt(bytes)) return;
    std::memcpy(f.image[n].data(), bytes.data(), bytes.size());
    // The file may have changed on disk: check its table again.
    FontInfo keep = info;
    adopt_font_image(f, n);
    std::memcpy(info.file_name, keep.file_name, sizeof info.file_name);
    info.adapted_crc = info.palette_crc;
  }
  if (info.palette_crc != checksum) adapt_font_pixels(p, n, static_cast<size_t>(info.file_length));
  info.adapted_crc = checksum;
}

namespace builtin {

void load_fnt(Player& p) {
  char scratch[2];
  std::string_view name = text_arg(p, arg(p, 1, 0), scratch);
  ret(p, 1, ornqx::load_fnt(p, name));
}

void unload_fnt(Player& p) {
  ornqx::unload_fnt(p, arg(p, 1, 0));
  ret(p, 1, arg(p, 1, 0));
}

}  // namespace builtin

}  // namespace ornqx
