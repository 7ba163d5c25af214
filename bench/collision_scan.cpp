// collision between 1000 processes: one process enumerating every process
// of a type that overlaps it (mask, coarse bounds, pixel tests), beside the
// floor a game would write by hand, a plain bounding-box loop over the same
// 1000 boxes. Sprites are 16 x 16 discs scattered over a 320 x 200 screen,
// unrotated or rotated and scaled.
#include "ratios.h"

#include <random>
#include <vector>

#include "graphics/store.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

constexpr int kProcesses = 1000, kBlockWords = 64, kFirst = 2001, kType = 3;

struct Scene {
  Player p;
  std::vector<int32_t> box;  // x0, y0, x1, y1 of every process
  explicit Scene(bool rotated) {
    p.vm.allocate(kFirst + (kProcesses + 2) * kBlockWords + 1000);
    p.vm.process_area_end = static_cast<int32_t>(p.vm.mem_words - 10);
    p.vm.block_words = kBlockWords;
    p.vm.main_block = kFirst - kBlockWords;
    p.vm.first_block = kFirst;
    p.vm.last_block = kFirst + kProcesses * kBlockWords;
    alloc_screen_buffers(p);
    init_graphic_store(p);
    uint8_t* rec = nullptr;
    const int32_t g = new_runtime_graphic(p, 16, 16, 0, &rec);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) grec::pixels(rec)[y * 16 + x] = ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 56) ? 9 : 0;
    std::mt19937 rng(7);
    for (int i = 0; i <= kProcesses; ++i) {
      int32_t* b = p.vm.mem + kFirst + i * kBlockWords;
      b[slot::id] = kFirst + i * kBlockWords;
      b[slot::status] = status::alive;
      b[slot::process_type] = i == 0 ? 1 : kType;
      b[slot::graph] = g;
      b[slot::size] = rotated ? 120 : 100;
      b[slot::angle] = rotated ? static_cast<int32_t>(rng() % 360000) : 0;
      b[slot::x] = i == 0 ? 160 : static_cast<int32_t>(rng() % 320);
      b[slot::y] = i == 0 ? 100 : static_cast<int32_t>(rng() % 200);
      box.insert(box.end(), {b[slot::x] - 8, b[slot::y] - 8, b[slot::x] + 7, b[slot::y] + 7});
    }
    p.vm.id = kFirst;
    p.vm.sp = 10;
  }
  // Every collision of the caller in one frame.
  int scan() {
    int32_t* me = p.vm.mem + kFirst;
    me[slot::scan_id] = 0, me[slot::type_scan] = 0;
    int found = 0;
    for (;;) {
      p.vm.sp = 11;
      p.vm.stack[11] = kType;
      builtin::collision(p);
      if (p.vm.stack[11] == 0) return found;
      ++found;
    }
  }
};

void BM_CollisionScan(benchmark::State& state) {
  Scene s(state.range(0) != 0);
  int found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = s.scan());
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * kProcesses);
}
BENCHMARK(BM_CollisionScan)->Arg(0)->Arg(1)->ArgName("rotated");

void BM_BoundingBoxLoop(benchmark::State& state) {
  Scene s(false);
  const int32_t* me = s.box.data();
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int i = 1; i <= kProcesses; ++i) {
      const int32_t* b = s.box.data() + 4 * i;
      found += b[0] <= me[2] && b[2] >= me[0] && b[1] <= me[3] && b[3] >= me[1];
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * kProcesses);
}
BENCHMARK(BM_BoundingBoxLoop);

// The same loop reading each box from the process blocks (position and the
// graphic's size), as the collision scan must: the price of walking 1000
// blocks of 256 bytes.
void BM_BoundingBoxLoopOverBlocks(benchmark::State& state) {
  Scene s(false);
  const int32_t* me = s.box.data();
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int i = 1; i <= kProcesses; ++i) {
      const int32_t* b = s.p.vm.mem + kFirst + i * kBlockWords;
      if (b[slot::process_type] != kType || b[slot::status] != status::alive) continue;
      const uint8_t* g = s.p.graphics.g[0].records[b[slot::graph]];
      const int32_t x0 = b[slot::x] - grec::width(g) / 2, y0 = b[slot::y] - grec::height(g) / 2;
      found += x0 <= me[2] && x0 + grec::width(g) - 1 >= me[0] && y0 <= me[3] && y0 + grec::height(g) - 1 >= me[1];
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * kProcesses);
}
BENCHMARK(BM_BoundingBoxLoopOverBlocks);

}  // namespace
}  // namespace ornqx

// The boxes alone are a floor, not the same work (the scan also tests
// masks and pixels): these targets only keep the scan from getting slower.
ORNQX_BENCH_MAIN({"BM_CollisionScan/rotated:0", "BM_BoundingBoxLoopOverBlocks", 16.0},
                 {"BM_CollisionScan/rotated:1", "BM_BoundingBoxLoopOverBlocks", 45.0})
