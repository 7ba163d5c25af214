// The screen's hot paths beside their baselines:
// - restore + dump of a 640 x 480 frame with 200 marked boxes (32 x 32 and
//   16 x 16)
//   against one full-screen memcpy (307200 bytes);
// - presenting a 640 x 480 frame (8-bit -> ARGB through the palette table,
//   texture upload excluded) against a memcpy of the 32-bit frame (1.2 MB).
#include "ratios.h"

#include <cstring>
#include <vector>

#include "platform/argb.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

constexpr int W = 640, H = 480, kBoxes = 200;

struct Box {
  int x, y;
};

std::vector<Box> boxes(int kBox) {
  std::vector<Box> b;
  uint32_t seed = 12345;
  for (int i = 0; i < kBoxes; i++) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(seed >> 8) % (W - kBox);
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>(seed >> 8) % (H - kBox);
    b.push_back({x, y});
  }
  return b;
}

struct Frame {
  Player p;
  std::vector<ScanRow> marked;  // the table as the previous frame left it
  explicit Frame(int box) {
    p.vm.allocate(0x80000);
    p.settings.headless = true;
    p.settings.virtual_clock = true;
    p.settings.splash = false;
    p.platform = make_headless_platform(p.settings);
    p.screen.width = W;
    p.screen.height = H;
    alloc_screen_buffers(p);
    init_regions(p);
    open_video_mode(p);
    for (size_t i = 0; i < p.screen.background.size(); i++) p.screen.background[i] = static_cast<uint8_t>(i * 13);
    clear_dirty_spans(p.screen);
    for (const Box& b : boxes(box)) mark_dirty(p.screen, b.x, b.y, box, box);
    marked = p.screen.scan;
  }
};

void BM_FullScreenMemcpy(benchmark::State& state) {
  std::vector<uint8_t> a(W * H, 1), b(W * H, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenMemcpy);

// The partial restore of the marked spans and the dump of the frame (hot
// keys, the copy to the screen, clearing the table).
void BM_RestoreAndDump200Boxes(benchmark::State& state) {
  Frame f(static_cast<int>(state.range(0)));
  Player& p = f.p;
  word(p, global::restore_type) = 0;
  p.timing.old_restore_type = 0;
  for (auto _ : state) {
    std::memcpy(p.screen.scan.data(), f.marked.data(), f.marked.size() * sizeof(ScanRow));
    restore_step(p);
    dump_frame(p, p.screen.composition.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreAndDump200Boxes)->Arg(32)->Arg(16);

// The same with the marking of the 200 boxes that the dump step does before
// and after the dump.
void BM_RestoreMarkDumpRemark200Boxes(benchmark::State& state) {
  const int kBox = static_cast<int>(state.range(0));
  Frame f(kBox);
  Player& p = f.p;
  const std::vector<Box> b = boxes(kBox);
  for (auto _ : state) {
    restore_step(p);
    for (const Box& x : b) mark_dirty(p.screen, x.x, x.y, kBox, kBox);
    dump_frame(p, p.screen.composition.data());
    for (const Box& x : b) mark_dirty(p.screen, x.x, x.y, kBox, kBox);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RestoreMarkDumpRemark200Boxes)->Arg(32)->Arg(16);

void BM_Frame32BitMemcpy(benchmark::State& state) {
  std::vector<uint32_t> a(W * H, 1), b(W * H, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Frame32BitMemcpy);

void BM_PresentThroughPaletteTable(benchmark::State& state) {
  std::vector<uint8_t> src(W * H), pal(768);
  for (size_t i = 0; i < src.size(); i++) src[i] = static_cast<uint8_t>(i * 7 + i / W);
  for (int i = 0; i < 768; i++) pal[i] = static_cast<uint8_t>(i % 64);
  std::vector<uint32_t> dst(W * H);
  uint32_t table[256];
  build_argb_table(pal.data(), table);
  for (auto _ : state) {
    indexed_to_argb(src.data(), W, dst.data(), W * 4, W, H, table);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentThroughPaletteTable);

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_RestoreAndDump200Boxes/32", "BM_FullScreenMemcpy", 1.0},
                 {"BM_PresentThroughPaletteTable", "BM_Frame32BitMemcpy", 3.0})
