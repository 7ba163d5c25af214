// FPG files: a palette and up to 999 graphic records used in place inside
// the loaded file image.
#include <algorithm>
#include <new>

#include "graphics/palette_adopt.h"
#include "graphics/resource_bytes.h"
#include "graphics/store.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

constexpr size_t kFpgPalette = 8;
constexpr size_t kFpgRecords = 1352;

// Slot for the next FPG: file 0 while it is free, else the lowest free one
// of 1..63 with a new table. -1 after an error.
int choose_slot(Player& p) {
  GraphicStore& s = p.graphics;
  if (!s.g[0].loaded()) {
    std::fill(s.g[0].records.begin(), s.g[0].records.begin() + kFileCodes, nullptr);
    return 0;
  }
  for (int f = 1; f < kGraphicFiles; f++) {
    if (s.g[f].loaded()) continue;
    try {
      s.g[f].records.assign(kFileCodes, nullptr);
    } catch (const std::bad_alloc&) {
      raise_error(p, error::no_memory);
      return -1;
    }
    return f;
  }
  raise_error(p, error::too_many_graphic_files);
  return -1;
}

// A failed load keeps nothing: the image goes, and so does the table of a
// slot other than 0 (file 0's run-time codes stay).
void release_slot(Player& p, int slot) {
  GraphicFile& f = p.graphics.g[slot];
  std::vector<uint8_t>().swap(f.fpg);
  if (slot == 0)
    std::fill(f.records.begin(), f.records.begin() + kFileCodes, nullptr);
  else
    std::vector<uint8_t*>().swap(f.records);
}

// Walks the records from offset 1352, storing each in the code table. The
// walk ends at the first record whose code is outside 1..999 or that does
// not fit the loaded bytes: a length too small for its header, points and
// pixels, or running past the end of the image.
void walk_records(GraphicFile& f, const uint8_t (*table)[256]) {
  uint8_t* image = f.fpg.data();
  const size_t size = f.fpg.size();
  size_t off = kFpgRecords;
  while (off + kRecordHeader <= size) {
    uint8_t* r = image + off;
    int32_t code = grec::code(r);
    if (code < 1 || code >= kFileCodes) break;
    int64_t length = grec::length(r), w = grec::width(r), h = grec::height(r),
            n = grec::num_points(r);
    if (w < 1 || w > kMaxGraphicSide || h < 1 || h > kMaxGraphicSide || n < 0) break;
    if (length < kRecordHeader + 4 * n + w * h || static_cast<uint64_t>(length) > size - off) break;
    f.records[code] = r;
    if (table) remap_pixels(grec::pixels(r), static_cast<size_t>(w * h), *table);
    off += static_cast<size_t>(length);
  }
}

// Makes the image the slot's file: signature, palette, records.
int32_t install_fpg(Player& p, int slot, std::vector<uint8_t>&& image) {
  GraphicFile& f = p.graphics.g[slot];
  f.fpg = std::move(image);
  if (!has_signature(f.fpg, "fpg") || f.fpg.size() < kFpgPalette + 768) {
    release_slot(p, slot);
    raise_error(p, error::not_graphic_collection);
    return 0;
  }
  FilePalette pal(f.fpg.data() + kFpgPalette);
  adopt_first_palette(p, pal);
  uint8_t table[256];
  bool remap = build_translation(p, pal, table);
  walk_records(f, remap ? &table : nullptr);
  return slot;
}

}  // namespace

int32_t load_fpg_image(Player& p, std::vector<uint8_t>&& image) {
  int slot = choose_slot(p);
  return slot < 0 ? 0 : install_fpg(p, slot, std::move(image));
}

int32_t load_fpg(Player& p, std::string_view name) {
  // The slot is chosen before the file is read, so that a full table is
  // reported as such whatever the file.
  int slot = choose_slot(p);
  if (slot < 0) return 0;
  std::vector<uint8_t> image;
  if (int error = read_whole_resource(p, name, error::file_not_found, image)) {
    release_slot(p, slot);
    raise_resource_error(p, error, name);
    return 0;
  }
  return install_fpg(p, slot, std::move(image));
}

void unload_fpg(Player& p, int32_t file) {
  if (static_cast<uint32_t>(file) >= kGraphicFiles) {
    raise_error(p, error::bad_graphic_file);
    return;
  }
  GraphicFile& f = p.graphics.g[file];
  if (!f.loaded()) {
    raise_error(p, error::bad_graphic_file);
  } else {
    std::vector<uint8_t>().swap(f.fpg);
  }
  if (!f.has_table()) return;
  if (file == 0)
    std::fill(f.records.begin(), f.records.begin() + kFileCodes, nullptr);
  else
    std::vector<uint8_t*>().swap(f.records);
}

}  // namespace ornqx
