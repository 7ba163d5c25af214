// load_map/pcx: a MAP file image turned into a run-time graphic in place, or
// a PCX picture decoded into a new run-time graphic.
#include <new>

#include "graphics/palette_adopt.h"
#include "graphics/pcx.h"
#include "graphics/resource_bytes.h"
#include "graphics/store.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

constexpr size_t kMapPalette = 48;
constexpr size_t kMapPoints = 1392;  // uint16 count, then the points at 1394
constexpr size_t kMapPixels = 1394;

struct MapShape {
  int32_t w = 0, h = 0, n = 0;
  size_t pixels = 0;  // offset of the pixels in the file
};

// A MAP is usable when its header, points and pixels all fit the loaded bytes.
bool map_fits(const std::vector<uint8_t>& image, MapShape& m) {
  const uint8_t* b = image.data();
  if (image.size() < kMapPixels) return false;
  m.w = grec::get16(b, 8);
  m.h = grec::get16(b, 10);
  m.n = grec::get16(b, kMapPoints);
  if (m.w < 1 || m.w > kMaxGraphicSide || m.h < 1 || m.h > kMaxGraphicSide) return false;
  m.pixels = kMapPixels + 4 * static_cast<size_t>(m.n);
  size_t count = static_cast<size_t>(m.w) * static_cast<size_t>(m.h);
  return image.size() >= m.pixels && image.size() - m.pixels >= count;
}

// The MAP image becomes the graphic's block by writing width, height and
// num_points over the unread bytes ahead of its points.
int32_t load_map_file(Player& p, std::vector<uint8_t>&& image, const MapShape& m) {
  FilePalette pal(image.data() + kMapPalette);
  adopt_first_palette(p, pal);
  remap_to_palette(p, image.data() + m.pixels, static_cast<size_t>(m.w) * static_cast<size_t>(m.h), pal);
  uint8_t* r = image.data() + kRuntimeRecordOffset;
  // code and length are the file's unread bytes: cleared, so that nothing
  // takes them for a graphic already transposed by the world renderer.
  grec::set32(r, 0, 0);
  grec::set32(r, 4, 0);
  grec::set32(r, 52, m.w);
  grec::set32(r, 56, m.h);
  grec::set32(r, 60, m.n);
  return store_runtime_block(p, std::move(image));
}

// A PCX acceptable as a graphic: size 1..32768 each way, lines at least as
// wide as the picture, and not more pixels than its run-length data could
// ever produce (a few hundred bytes cannot claim a gigabyte picture).
bool acceptable_pcx(const std::vector<uint8_t>& image, PcxSize& sz) {
  if (!is_pcx(image.data(), image.size())) return false;
  sz = pcx_size(image.data());
  if (sz.width < 1 || sz.width > kMaxGraphicSide || sz.height < 1 || sz.height > kMaxGraphicSide)
    return false;
  if (sz.bytes_per_line < sz.width) return false;
  int64_t total = int64_t{sz.bytes_per_line} * sz.height;
  return total <= 32 * static_cast<int64_t>(image.size() - kPcxHeader);
}

int32_t load_pcx_file(Player& p, std::vector<uint8_t>& image, const PcxSize& sz) {
  std::vector<uint8_t> block;
  try {
    block.resize(kMapPixels + static_cast<size_t>(sz.width) * static_cast<size_t>(sz.height));
  } catch (const std::bad_alloc&) {
    std::vector<uint8_t>().swap(image);
    raise_error(p, error::no_memory);
    return 0;
  }
  uint8_t* pixels = block.data() + kMapPixels;
  decode_pcx(p, image, pixels);
  std::vector<uint8_t>().swap(image);
  size_t count = static_cast<size_t>(sz.width) * static_cast<size_t>(sz.height);
  if (p.graphics.has_pcx_palette) remap_to_palette(p, pixels, count, FilePalette(p.graphics.pcx_palette));
  uint8_t* r = block.data() + kRuntimeRecordOffset;
  grec::set32(r, 52, sz.width);
  grec::set32(r, 56, sz.height);
  grec::set32(r, 60, 0);
  return store_runtime_block(p, std::move(block));
}

}  // namespace

int32_t load_map_image(Player& p, std::vector<uint8_t>&& image) {
  MapShape m;
  PcxSize sz;
  if (has_signature(image, "map")) {
    if (map_fits(image, m)) return load_map_file(p, std::move(image), m);
  } else if (acceptable_pcx(image, sz)) {
    return load_pcx_file(p, image, sz);
  }
  std::vector<uint8_t>().swap(image);
  raise_error(p, error::not_map_file);
  return 0;
}

int32_t load_map(Player& p, std::string_view name) {
  std::vector<uint8_t> image;
  if (!read_resource_or_raise(p, name, error::map_not_found, image)) return 0;
  return load_map_image(p, std::move(image));
}

}  // namespace ornqx
