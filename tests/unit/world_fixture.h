// A player with a sector world: levels are described in the world builder's
// text form, loaded as the built-in loads them, and walked by a few process
// blocks in mode 8 coordinates.
#pragma once
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/store.h"
#include "mkres.h"
#include "mode8/engine.h"
#include "paint_fixture.h"
#include "render/palette.h"
#include "world_text.h"

namespace ornqx::test {

// Two rooms side by side, 256 units square, open to each other along x = 256.
inline constexpr const char* kTwoRooms = R"(
world name="two"
sector west floor=0 ceiling=128 outline 0,0 0,256 256,256 256,0
sector east floor=0 ceiling=128 outline 256,0 256,256 512,256 512,0
)";

struct WorldFixture : PaintFixture {
  void SetUp() override {
    PaintFixture::SetUp();
    for (int i = 0; i < kBlocks; ++i) {
      slot_of(i, slot::id) = block(i);
      slot_of(i, slot::m8_object) = -1;
    }
    p.vm.main_block = block(0);
    std::memcpy(p.palette.rgb, mkres::test_palette().data(), 768);
    init_ghost(p);
    build_ghost_table(p);
  }

  // Loads the level described; its textures come from graphic file `file`.
  void load(const std::string& description, int32_t file = 0) {
    const std::vector<uint8_t> bytes = mkres::build_world_file(description);
    load_world(p, bytes, file);
  }
  void load_bytes(const std::vector<uint8_t>& bytes, int32_t file = 0) { load_world(p, bytes, file); }

  // An FPG of the given graphics (code, width, height, colour), loaded.
  int32_t graphics(std::initializer_list<std::array<int32_t, 4>> list) {
    std::vector<mkres::Graphic> gs;
    for (const auto& g : list) {
      mkres::Graphic m = mkres::solid(g[1], g[2], static_cast<uint8_t>(g[3]));
      m.code = g[0];
      gs.push_back(m);
    }
    return load_fpg_image(p, mkres::fpg_bytes(gs, mkres::test_palette()));
  }

  // Process i walks the world at world position (x, y), base z.
  void walker(int i, int32_t x, int32_t y, int32_t z = 0, int32_t radius = 16, int32_t height = 32,
              int32_t step = 32) {
    process(i, 0, x, world::kWorldYFlip - y, z);
    slot_of(i, slot::coord_type) = 3;
    slot_of(i, slot::prev_coord_type) = 0;
    slot_of(i, slot::m8_object) = -1;
    slot_of(i, slot::radius) = radius;
    slot_of(i, slot::height) = height;
    slot_of(i, slot::m8_step) = step;
    slot_of(i, slot::resolution) = 0;
  }
  int32_t wx(int i) { return slot_of(i, slot::x); }
  int32_t wy(int i) { return world::kWorldYFlip - slot_of(i, slot::y); }

  // The frame end's part for the world; the error it leaves for after the
  // frame (0 none).
  int32_t frame() {
    p.errors.world_error = 0;
    mode8_frame_sync(p);
    return p.errors.world_error;
  }
  void advance(int i, int32_t angle, int32_t distance) { object_avance(p, block(i), angle, distance); }
  world::Object* object(int i) { return p.mode8.objects.at(slot_of(i, slot::m8_object)); }

  world::Sector* sector_at(int32_t x, int32_t y, bool honour_skip = true) {
    return find_sector(p, world::to_fixed(x), world::to_fixed(y), honour_skip);
  }
  int index_of(const world::Sector* s) { return s ? s->index : -1; }
};

}  // namespace ornqx::test
