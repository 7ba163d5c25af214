// The translucency table: building the whole table from the default
// palette, beside a plain loop over the same 32640 colour pairs doing one
// distance per pair (the least any construction must do).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "runtime/player.h"

namespace {

using ornqx::Player;

void set_up(Player& p, bool random_palette) {
  ornqx::alloc_colour_tables(p);
  std::memcpy(p.palette.rgb, ornqx::system_dac, 768);
  if (random_palette) {
    std::mt19937 rng(1);
    for (auto& b : p.palette.rgb) b = static_cast<uint8_t>(rng() % 64);
  }
}

void BM_crear_ghost(benchmark::State& state) {
  Player p;
  set_up(p, state.range(0) != 0);
  for (auto _ : state) {
    ornqx::init_ghost(p);
    ornqx::build_ghost_table(p);
    benchmark::DoNotOptimize(p.palette.ghost[12345]);
    benchmark::ClobberMemory();
  }
}

// One distance per pair: the pair's average against one colour, stored.
void BM_pair_loop_baseline(benchmark::State& state) {
  Player p;
  set_up(p, state.range(0) != 0);
  const uint8_t* pal = p.palette.rgb;
  const int32_t* squared_distance = p.palette.squared_distance.data();
  uint8_t* ghost = p.palette.ghost;
  for (auto _ : state) {
    for (int i = 255; i >= 1; i--) {
      for (int j = 0; j < i; j++) {
        int sr = pal[i * 3] + pal[j * 3], sg = pal[i * 3 + 1] + pal[j * 3 + 1], sb = pal[i * 3 + 2] + pal[j * 3 + 2];
        int c = (i + j) & 255;
        int32_t d = squared_distance[(sr >> 1) * 64 + pal[c * 3]] + squared_distance[(sg >> 1) * 64 + pal[c * 3 + 1]] +
                    squared_distance[(sb >> 1) * 64 + pal[c * 3 + 2]];
        ghost[i * 256 + j] = static_cast<uint8_t>(d);
      }
    }
    benchmark::DoNotOptimize(ghost[12345]);
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Argument 0: the default palette; 1: a random palette.
BENCHMARK(BM_crear_ghost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pair_loop_baseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
