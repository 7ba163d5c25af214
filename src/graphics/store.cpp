// The file table, the lookup of (file, code) pairs and the run-time
// graphics of file 0.
#include "graphics/store.h"

#include <algorithm>
#include <new>

#include "runtime/player.h"

namespace ornqx {

// Serves graphics by (file, code) pair and owns those made at run time. A run-time graphic is
// built as one zeroed block, moved into map_blocks and reached through a pointer into that block
// in file 0's table, so entry and block must be set and dropped together. init_graphic_store has
// to run first, because storing and unloading index file 0's table without checking its size.
void init_graphic_store(Player& p) {
  GraphicStore& s = p.graphics;
  for (GraphicFile& f : s.g) {
    f.fpg = {};
    f.records = {};
  }
  for (auto& b : s.map_blocks) b = {};
  try {
    s.g[0].records.assign(kFile0Codes, nullptr);
  } catch (const std::bad_alloc&) {
    raise_fatal(p, error::start_no_memory);
  }
  s.next_map_code = kFirstRuntimeCode;
  s.has_pcx_palette = false;
}

void free_graphic_store(Player& p) {
  GraphicStore& s = p.graphics;
  for (int f = 1; f < kGraphicFiles; f++) s.g[f] = {};
  s.g[0].fpg = {};
  // The entries are cleared but the table keeps its size, so a later lookup in file 0 raises
  // graphic_not_found, not graphic_file_not_loaded.
  std::fill(s.g[0].records.begin(), s.g[0].records.end(), nullptr);
  for (auto& b : s.map_blocks) b = {};
}

uint8_t* graphic_lookup(Player& p, int32_t file, int32_t code) {
  GraphicStore& s = p.graphics;
  // The cast turns a negative file into a huge unsigned value, so one comparison rejects both
  // ends.
  if (static_cast<uint32_t>(file) >= kGraphicFiles) {
    raise_error(p, error::bad_graphic_file);
    return nullptr;
  }
  s.max_code = file == 0 ? kFile0Codes : kFileCodes;
  if (code <= 0 || code >= s.max_code) {
    raise_error(p, error::bad_graphic_code);
    return nullptr;
  }
  const GraphicFile& f = s.g[file];
  if (!f.has_table()) {
    raise_error(p, error::graphic_file_not_loaded);
    return nullptr;
  }
  uint8_t* r = f.records[code];
  if (!r) raise_error(p, error::graphic_not_found);
  return r;
}

namespace {

// The next free run-time code from next_map_code upwards, wrapping from
// 1999 to 1000; 0 when all 1000 are in use.
int32_t free_runtime_code(GraphicStore& s) {
  int32_t code = s.next_map_code;
  for (int tries = 0; tries < kRuntimeCodes; tries++) {
    if (code < kFirstRuntimeCode || code >= kFile0Codes) code = kFirstRuntimeCode;
    if (!s.g[0].records[code]) return code;
    code++;
  }
  return 0;
}

}  // namespace

int32_t store_runtime_block(Player& p, std::vector<uint8_t>&& block) {
  GraphicStore& s = p.graphics;
  int32_t code = free_runtime_code(s);
  if (code == 0) {
    // Every run-time code is taken: the graphic cannot be kept.
    std::vector<uint8_t>().swap(block);
    raise_error(p, error::no_memory);
    return 0;
  }
  std::vector<uint8_t>& slot = s.map_blocks[code - kFirstRuntimeCode];
  slot = std::move(block);
  // The move hands over the buffer itself; the slot must not be resized while the table points
  // into it.
  s.g[0].records[code] = slot.data() + kRuntimeRecordOffset;
  // Keeps the code just used, not the one after it: after 1000 is stored the next graphic gets
  // 1001, or 1000 again if that was unloaded meanwhile.
  s.next_map_code = code;
  return code;
}

int32_t new_runtime_graphic(Player& p, int32_t w, int32_t h, int32_t n, uint8_t** record) {
  if (record) *record = nullptr;
  std::vector<uint8_t> block;
  try {
    // For w 10, h 20 and n 1 this is 1330 + 64 + 4 + 200 = 1598 bytes.
    size_t bytes = kRuntimeRecordOffset + kRecordHeader + 4 * static_cast<size_t>(n) +
                   static_cast<size_t>(w) * static_cast<size_t>(h);
    block.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    raise_error(p, error::no_memory);
    return 0;
  } catch (const std::length_error&) {
    raise_error(p, error::no_memory);
    return 0;
  }
  uint8_t* r = block.data() + kRuntimeRecordOffset;
  grec::set32(r, 52, w);
  grec::set32(r, 56, h);
  grec::set32(r, 60, n);
  int32_t code = store_runtime_block(p, std::move(block));
  if (code && record) *record = p.graphics.g[0].records[code];
  return code;
}

void unload_runtime_graphic(Player& p, int32_t code) {
  GraphicStore& s = p.graphics;
  if (code < kFirstRuntimeCode || code >= kFile0Codes || !s.g[0].records[code]) return;
  s.g[0].records[code] = nullptr;
  // Swapping with an empty vector releases the memory, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(s.map_blocks[code - kFirstRuntimeCode]);
}

int32_t new_map(Player& p, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t colour) {
  if (w < 1 || w > kMaxGraphicSide || h < 1 || h > kMaxGraphicSide) {
    raise_error(p, error::bad_graphic_size);
    return 0;
  }
  if (colour < 0 || colour > 255) {
    raise_error(p, error::bad_colour);
    return 0;
  }
  if (cx < 0 || cy < 0 || cx >= w || cy >= h) {
    raise_error(p, error::centre_outside_graphic);
    return 0;
  }
  uint8_t* r = nullptr;
  int32_t code = new_runtime_graphic(p, w, h, 1, &r);
  if (!code) return 0;
  // A side is at most 32768, so a centre is at most 32767: it fits 16 bits and cannot be taken for
  // the 0xFFFF that marks a missing point.
  grec::set16(r, kRecordHeader, static_cast<uint16_t>(cx));
  grec::set16(r, kRecordHeader + 2, static_cast<uint16_t>(cy));
  std::memset(grec::pixels(r), colour, static_cast<size_t>(w) * static_cast<size_t>(h));
  return code;
}

}  // namespace ornqx
