// Textures of the sector world: references shared by code and file, the
// checks on their size, their pixels prepared on first use, and the light
// table that darkens every colour toward the fog colour.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "graphics/store.h"
#include "mode8/engine.h"
#include "render/palette.h"
#include "runtime/texts_block.h"

namespace ornqx {
namespace {

using namespace world;

constexpr int32_t kSearchedEntries = 1000;  // graphics examined for a code
constexpr int32_t kMinSurfaceWidth = 2, kMaxSurfaceWidth = 2048;
constexpr int32_t kLastReportedCode = 999;
constexpr int16_t kPlaceholderSide = 2;

uint64_t texture_key(Texture::Kind kind, int32_t file, int32_t code) {
  return uint64_t{kind == Texture::Kind::sprite} << 63 | uint64_t{static_cast<uint32_t>(file) & 0x7FFFFFFFu} << 32 |
         static_cast<uint32_t>(code);
}

// The graphic whose own code field is `code` among the first 1000 entries
// of file `file`'s table; null when there is none.
uint8_t* find_graphic(Player& p, int32_t file, int32_t code, int32_t& slot) {
  if (file < 0 || file >= kGraphicFiles) return nullptr;
  std::vector<uint8_t*>& table = p.graphics.g[file].records;
  const int32_t n = std::min<int32_t>(kSearchedEntries, static_cast<int32_t>(table.size()));
  for (int32_t i = 0; i < n; ++i) {
    if (table[static_cast<size_t>(i)] && grec::code(table[static_cast<size_t>(i)]) == code) {
      slot = i;
      return table[static_cast<size_t>(i)];
    }
  }
  return nullptr;
}

// A wall or flat graphic is drawn as a square of width x width that is
// transposed in place: its width is a power of two from 2 to 2048, and it
// is at least as tall as it is wide (a shorter one would be transposed
// past its pixels' end).
bool usable_surface(const uint8_t* g) {
  const int32_t w = grec::width(g), h = grec::height(g);
  return w >= kMinSurfaceWidth && w <= kMaxSurfaceWidth && (w & (w - 1)) == 0 && h >= w;
}

int16_t log2_of(int32_t w) {
  int16_t s = 0;
  while ((1 << (s + 1)) <= w) ++s;
  return s;
}

// Graphic not found: error 176, its message composed from the program's
// texts 177 and 178 with the code and the file, in place of text 176.
void report_missing(Player& p, int32_t code, int32_t file) {
  if (code < 1 || code > kLastReportedCode) return;
  ProgramTexts& t = p.files.program_texts;
  const char* a = program_text(t, kMissingTextureText);
  const char* b = program_text(t, kMissingTextureFileText);
  char combo[256];
  std::snprintf(combo, sizeof combo, "%s %d %s %d", a ? a : "", code, b ? b : "", file);
  // The message composed last sits at the end of the block: a new one takes
  // its place, so that a graphic missing frame after frame does not grow it.
  int32_t& slot = t.text[error::texture_not_found];
  const int32_t kept = p.mode8.composed_message_at;
  if (kept >= 0 && slot == kept && static_cast<size_t>(kept) <= t.block_bytes.size()) t.block_bytes.resize(static_cast<size_t>(kept));
  const size_t at = t.block_bytes.size();
  t.block_bytes.insert(t.block_bytes.end(), combo, combo + std::strlen(combo) + 1);
  slot = static_cast<int32_t>(at);
  p.mode8.composed_message_at = slot;
  record_world_error(p, error::texture_not_found);
}

void take_surface_graphic(Texture& t, const uint8_t* g, int32_t slot) {
  t.width = static_cast<int16_t>(grec::width(g));
  t.height = static_cast<int16_t>(std::min(grec::height(g), kMaxGraphicSide - 1));
  if (grec::num_points(g) > 0) {
    t.anchor_y = static_cast<int16_t>(grec::point_y(g, 0));
    t.anchor_x = static_cast<int16_t>(grec::point_x(g, 0));
  } else {
    t.anchor_y = static_cast<int16_t>(t.width - 1);
    t.anchor_x = static_cast<int16_t>(t.height / 2);
  }
  t.shift = log2_of(t.width);
  t.record = g;
  t.record_slot = slot;
}

void take_sprite_size(Texture& t, int32_t w, int32_t h) {
  t.width = static_cast<int16_t>(w);
  t.height = static_cast<int16_t>(h);
  t.anchor_y = static_cast<int16_t>(h - 1);
  t.anchor_x = static_cast<int16_t>(w / 2);
}

void take_placeholder_size(Texture& t) {
  if (t.kind == Texture::Kind::surface) {
    t.width = t.height = kPlaceholderSide;
    t.anchor_y = kPlaceholderSide - 1;
    t.anchor_x = kPlaceholderSide / 2;
    t.shift = 1;
  } else {
    take_sprite_size(t, kPlaceholderSide, kPlaceholderSide);
  }
}

// The 2 x 2 stand-in of the colour nearest to black.
void make_placeholder(Player& p, Texture& t) {
  t.own_pixels.assign(kPlaceholderSide * kPlaceholderSide, find_color(p, 0, 0, 0));
  t.pixels = t.own_pixels.data();
  t.record = nullptr;
  t.record_slot = -1;
  take_placeholder_size(t);
}

Texture& new_texture(Player& p, Texture::Kind kind, int32_t code, int32_t file) {
  Texture& t = p.mode8.textures.add();
  t.kind = kind;
  t.code = code;
  t.file = file;
  p.mode8.texture_index[texture_key(kind, file, code)] = &t;
  return t;
}

void transpose_square(uint8_t* px, int32_t w) {
  for (int32_t y = 0; y < w; ++y)
    for (int32_t x = y + 1; x < w; ++x) std::swap(px[y * w + x], px[x * w + y]);
}

}  // namespace

Texture* surface_texture(Player& p, int32_t code) {
  if (code == 0) return nullptr;
  Mode8& m = p.mode8;
  const int32_t file = m.graphic_file;
  auto known = m.texture_index.find(texture_key(Texture::Kind::surface, file, code));
  if (known != m.texture_index.end()) return known->second;
  int32_t slot = -1;
  const uint8_t* g = find_graphic(p, file, code, slot);
  if (!g) {
    report_missing(p, code, file);
    return nullptr;
  }
  if (!usable_surface(g)) {
    record_world_error(p, error::bad_texture_size);
    return nullptr;
  }
  Texture& t = new_texture(p, Texture::Kind::surface, code, file);
  take_surface_graphic(t, g, slot);
  return &t;
}

Texture* sprite_texture(Player& p, int32_t code, int32_t file) {
  if (code == 0) return nullptr;
  Mode8& m = p.mode8;
  auto known = m.texture_index.find(texture_key(Texture::Kind::sprite, file, code));
  if (known != m.texture_index.end()) return known->second;
  if (code == -1) {
    Texture& t = new_texture(p, Texture::Kind::sprite, code, file);
    take_sprite_size(t, kPlaceholderSide, kPlaceholderSide);
    return &t;
  }
  int32_t slot = -1;
  const uint8_t* g = find_graphic(p, file, code, slot);
  if (!g) {
    report_missing(p, code, file);
    return nullptr;
  }
  Texture& t = new_texture(p, Texture::Kind::sprite, code, file);
  take_sprite_size(t, grec::width(g), grec::height(g));
  return &t;
}

const uint8_t* surface_pixels(Player& p, Texture& t) {
  ++t.uses;
  if (t.pixels && !t.record) return t.pixels;  // a placeholder
  // The graphic store may have dropped or replaced the graphic since the
  // texture last found it: use the record only while its slot still holds
  // it, else look the code up again.
  const std::vector<uint8_t*>* table =
      t.file >= 0 && t.file < kGraphicFiles ? &p.graphics.g[t.file].records : nullptr;
  const bool same = table && t.record_slot >= 0 && static_cast<size_t>(t.record_slot) < table->size() &&
                    (*table)[static_cast<size_t>(t.record_slot)] == t.record && grec::code(t.record) == t.code;
  if (!same) {
    int32_t slot = -1;
    uint8_t* g = find_graphic(p, t.file, t.code, slot);
    if (!g) {
      make_placeholder(p, t);
      return t.pixels;
    }
    take_surface_graphic(t, g, slot);
  }
  uint8_t* g = (*table)[static_cast<size_t>(t.record_slot)];
  if (!usable_surface(g)) {
    make_placeholder(p, t);
    raise_error(p, error::bad_texture_size);
    return t.pixels;
  }
  t.pixels = grec::pixels(g);
  // Transposed once: the record's length field marks a prepared graphic.
  if (grec::length(g) != -1) {
    transpose_square(t.pixels, grec::width(g));
    grec::set32(g, 4, -1);
  }
  return t.pixels;
}

const uint8_t* sprite_pixels(Player& p, Texture& t) {
  ++t.uses;
  if (t.pixels) return t.pixels;
  int32_t slot = -1;
  const uint8_t* g = t.code == -1 ? nullptr : find_graphic(p, t.file, t.code, slot);
  if (!g) {
    make_placeholder(p, t);
    return t.pixels;
  }
  const int32_t w = grec::width(g), h = grec::height(g);
  try {
    t.own_pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  } catch (const std::bad_alloc&) {
    world_out_of_memory(p);
  }
  // Column after column: byte x * height + y is pixel (x, y).
  const uint8_t* src = grec::pixels(g);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) t.own_pixels[static_cast<size_t>(x) * h + y] = src[static_cast<size_t>(y) * w + x];
  take_sprite_size(t, w, h);
  t.pixels = t.own_pixels.data();
  return t.pixels;
}

bool settle_loaded_texture(Player& p, Texture& t, bool prepared) {
  p.mode8.texture_index[texture_key(t.kind, t.file, t.code)] = &t;
  const std::vector<uint8_t*>* table =
      t.file >= 0 && t.file < kGraphicFiles ? &p.graphics.g[t.file].records : nullptr;
  t.pixels = nullptr;
  t.record = nullptr;
  if (t.kind == Texture::Kind::surface) {
    if (prepared) {  // a placeholder: its own 2 x 2 pixels
      if (t.own_pixels.size() != static_cast<size_t>(kPlaceholderSide * kPlaceholderSide)) return false;
      t.record_slot = -1;
      take_placeholder_size(t);
      t.pixels = t.own_pixels.data();
      return true;
    }
    t.own_pixels.clear();
    const uint8_t* g = table && t.record_slot >= 0 && static_cast<size_t>(t.record_slot) < table->size()
                           ? (*table)[static_cast<size_t>(t.record_slot)]
                           : nullptr;
    // Without its graphic, the first drawing looks it up again.
    if (g && usable_surface(g) && grec::code(g) == t.code)
      take_surface_graphic(t, g, t.record_slot);
    else
      t.record_slot = -1;
    return true;
  }
  if (t.width < 1 || t.height < 1) return false;
  take_sprite_size(t, t.width, t.height);
  if (prepared) {
    if (t.own_pixels.size() != static_cast<size_t>(t.width) * static_cast<size_t>(t.height)) return false;
    t.pixels = t.own_pixels.data();
  } else {
    t.own_pixels.clear();
  }
  return true;
}

void set_fog_table(Player& p, bool on, int r, int g, int b) {
  uint8_t (&light)[kLightLevels][256] = p.mode8.palette.light;
  if (!on || !p.palette.ghost) {
    for (auto& row : light)
      for (int c = 0; c < 256; ++c) row[c] = static_cast<uint8_t>(c);
    return;
  }
  const uint8_t fog = find_color(p, r, g, b);
  uint8_t* ghost = ghost_table(p);
  // Mixing with colour 0 uses its real blend while the table is made.
  std::memcpy(ghost, p.palette.ghost_storage.data(), 256);
  auto mix = [ghost](uint8_t a, uint8_t c) { return ghost[a * 256 + c]; };
  for (int c = 0; c < 256; ++c) {
    uint8_t row[kLightLevels];
    row[0] = static_cast<uint8_t>(c);
    row[15] = fog;
    row[8] = mix(row[0], fog);
    row[4] = mix(row[0], row[8]);
    row[2] = mix(row[0], row[4]);
    row[1] = mix(row[0], row[2]);
    row[3] = mix(row[4], row[2]);
    row[6] = mix(row[4], row[8]);
    row[5] = mix(row[4], row[6]);
    row[7] = mix(row[6], row[8]);
    row[12] = mix(fog, row[8]);
    row[14] = mix(fog, row[12]);
    row[13] = mix(row[12], row[14]);
    row[10] = mix(row[8], row[12]);
    row[11] = mix(row[10], row[12]);
    row[9] = mix(row[8], row[10]);
    for (int k = 0; k < kLightLevels; ++k) light[k][c] = row[k];
  }
  for (int c = 0; c < 256; ++c) ghost[c] = static_cast<uint8_t>(c);
}

}  // namespace ornqx
