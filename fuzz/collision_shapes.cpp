// collision, out_region and get_real_point over arbitrary shapes: graphics
// of any size with any centre, positions and sizes up to the integer
// range, any angle, flags, resolution, coordinate kind and angle table.
// Nothing may read or write outside the mask, the graphics or mem.
#include <cstdint>
#include <vector>

#include "graphics/store.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

using namespace ornqx;

namespace {

// Each input rebuilds the graphic store with three small graphics, lays out an angle table and
// four process blocks in mem, then makes six calls among the three built-ins. One Player outlives
// the inputs, so everything the calls depend on is written again first. A single Reader supplies
// the choices in order, so adding or moving a read changes what later bytes mean.
constexpr int32_t kFirst = 2001, kBlockWords = 64, kBlocks = 4, kTable = 1800;

Player& player() {
  static Player* p = [] {
    auto* q = new Player;
    q->vm.allocate(8192);
    q->vm.process_area_end = 8000;
    q->vm.block_words = kBlockWords;
    q->vm.main_block = kFirst - kBlockWords;
    q->vm.first_block = kFirst;
    q->vm.last_block = kFirst + (kBlocks - 1) * kBlockWords;
    q->errors.ignore_errors = true;
    alloc_screen_buffers(*q);
    init_regions(*q);
    alloc_colour_tables(*q);
    init_graphic_store(*q);
    return q;
  }();
  return *p;
}

struct Reader {
  const uint8_t* d;
  size_t n, at = 0;
  // Past the end every byte is 0, so a short input still runs the whole set-up and all six calls.
  uint8_t byte() { return at < n ? d[at++] : 0; }
  int32_t i32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; k++) v |= uint32_t{byte()} << (8 * k);
    return static_cast<int32_t>(v);
  }
  // Small values most of the time, so that shapes meet; any value sometimes.
  int32_t value(int32_t base, int32_t spread) {
    const uint8_t kind = byte();
    if (kind == 0xFF) return i32();
    // With base 160 and spread 200, the signed byte gives -40 (from -128) to 358 (from 127).
    return base + static_cast<int32_t>(static_cast<int8_t>(byte())) * spread / 128;
  }
};

int32_t make_graphic(Player& p, Reader& r) {
  const int32_t w = 1 + r.byte() % 48, h = 1 + r.byte() % 48;
  const int points = r.byte() % 3;
  uint8_t* rec = nullptr;
  const int32_t code = new_runtime_graphic(p, w, h, points, &rec);
  if (!code) return 0;
  for (int i = 0; i < points; ++i) {
    grec::set16(rec, 64 + 4 * i, static_cast<uint16_t>(r.i32()));
    grec::set16(rec, 66 + 4 * i, static_cast<uint16_t>(r.i32()));
  }
  uint8_t* px = grec::pixels(rec);
  const uint8_t density = r.byte();
  // 37 is odd, so any 256 consecutive pixels take each value once and exactly density of them are
  // set; density 0 leaves the graphic blank.
  for (int32_t i = 0; i < w * h; ++i) px[i] = ((i * 37 + density) & 0xFF) < density ? 1 : 0;
  return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Player& p = player();
  Reader r{data, size};
  // Freed before the new set is made, or graphics would pile up from input to input.
  free_graphic_store(p);
  init_graphic_store(p);
  // A braced list is evaluated left to right, so the graphics read their bytes in a fixed order.
  int32_t codes[3] = {make_graphic(p, r), make_graphic(p, r), make_graphic(p, r)};
  // An angle table of up to 4 entries, possibly with a bad count.
  p.vm.mem[kTable] = static_cast<int8_t>(r.byte());
  for (int i = 1; i <= 4; ++i) p.vm.mem[kTable + i] = (r.byte() & 1 ? -1 : 1) * codes[r.byte() % 3];
  for (int b = 0; b < kBlocks; ++b) {
    int32_t* s = p.vm.mem + kFirst + b * kBlockWords;
    s[slot::id] = kFirst + b * kBlockWords;
    s[slot::status] = r.byte() % 5;
    // Two types only, the same range as collision's argument below, so that matches are common.
    s[slot::process_type] = r.byte() % 2;
    s[slot::coord_type] = r.byte() % 4;
    s[slot::graph] = codes[r.byte() % 3];
    s[slot::angle_graphs] = r.byte() % 4 == 0 ? kTable : 0;
    s[slot::x] = r.value(160, 200);
    s[slot::y] = r.value(100, 200);
    s[slot::angle] = r.byte() & 1 ? r.i32() : 0;
    s[slot::size] = r.byte() & 1 ? r.value(100, 300) : 100;
    s[slot::flags] = r.byte();
    s[slot::resolution] = r.byte() % 4 == 0 ? r.value(0, 20) : 0;
    s[slot::view_mask] = r.byte();
    s[slot::scan_id] = 0, s[slot::type_scan] = 0;
  }
  p.vm.id = kFirst;
  p.vm.mem[global::mouse] = r.value(160, 200);
  p.vm.mem[global::mouse + 1] = r.value(100, 200);
  for (int calls = 0; calls < 6; ++calls) {
    // Set again before each call; sp ends on the last argument, 20 for one, 21 for two, 22 for
    // three.
    p.vm.sp = 20;
    switch (r.byte() % 3) {
      case 0:
        p.vm.stack[20] = r.byte() % 2;
        builtin::collision(p);
        break;
      case 1:
        p.vm.sp = 21;
        // Picks the block at 2001, 2065, 2129 or 2193, whatever its status.
        p.vm.stack[20] = kFirst + (r.byte() % kBlocks) * kBlockWords;
        p.vm.stack[21] = r.byte() % 34;
        builtin::out_region(p);
        break;
      default:
        p.vm.sp = 22;
        p.vm.stack[20] = r.byte() % 3;
        p.vm.stack[21] = 100, p.vm.stack[22] = 101;
        builtin::get_real_point(p);
        break;
    }
  }
  return 0;
}
