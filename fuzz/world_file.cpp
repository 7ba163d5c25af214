// Fuzzes world loading: the file checks and the tables built from them,
// then a few frame ends with mode 8 processes placed and moved in the
// world (point location, movement and collision over what was loaded).
//
// The last 8 bytes of an input, when there are that many, also choose where
// the processes stand and how they move; the whole input is the file.
#include <cstring>
#include <stdexcept>

#include "mode8/engine.h"
#include "render/palette.h"
#include "render/screen.h"
#include "runtime/player.h"

using namespace ornqx;

namespace {

constexpr int kBlocks = 4, kBlockWords = 64, kFirst = 2001;

Player& fuzz_player() {
  static Player* p = [] {
    auto* q = new Player;
    if (!q->vm.allocate(kFirst + (kBlocks + 2) * kBlockWords + 1000)) throw std::runtime_error("no memory image");
    q->vm.process_area_end = static_cast<int32_t>(q->vm.mem_words - 10);
    q->vm.block_words = kBlockWords;
    q->vm.main_block = kFirst;
    q->vm.first_block = kFirst;
    q->vm.last_block = kFirst + (kBlocks - 1) * kBlockWords;
    alloc_screen_buffers(*q);
    alloc_colour_tables(*q);
    q->errors.ignore_errors = true;
    return q;
  }();
  return *p;
}

int32_t block(int i) { return kFirst + i * kBlockWords; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Player& p = fuzz_player();
  load_world(p, std::span<const uint8_t>(data, size), 0);
  uint8_t choice[8] = {};
  if (size >= 8) std::memcpy(choice, data + size - 8, 8);
  const world::Point* corner = p.mode8.points.at(0);
  for (int i = 0; i < kBlocks; ++i) {
    int32_t* b = p.vm.mem + block(i);
    std::memset(b, 0, kBlockWords * sizeof(int32_t));
    b[slot::id] = block(i);
    b[slot::status] = status::alive;
    b[slot::coord_type] = 3;
    b[slot::m8_object] = -1;
    // Near the first point of the world, where its sectors are likely.
    const int32_t x = corner ? world::whole_part(corner->x) : 0, y = corner ? world::whole_part(corner->y) : 0;
    b[slot::x] = x + static_cast<int8_t>(choice[i]);
    b[slot::y] = world::kWorldYFlip - y - static_cast<int8_t>(choice[i + 4]);
    b[slot::radius] = choice[i] % 40;
    b[slot::height] = choice[i + 4] % 64;
    b[slot::m8_step] = choice[i] * 4;
    b[slot::resolution] = i == 3 ? 10 : 0;
  }
  p.vm.mem[global::m8 + 1] = block(0);
  p.mode8.view_region[0] = 0;
  for (int frame = 0; frame < 3; ++frame) {
    p.errors.world_error = 0;
    mode8_frame_sync(p);
    for (int i = 0; i < kBlocks; ++i) {
      if (p.vm.mem[block(i) + slot::status] != status::alive) continue;
      object_avance(p, block(i), choice[(i + frame) % 8] * 1411, choice[(i + 3 * frame) % 8] * 3);
    }
  }
  return 0;
}
