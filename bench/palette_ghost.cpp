// The translucency table: building the whole table from a palette, beside
// the same nearest-colour search written plainly: for every pair of
// colours, the colours listed in the cube of their average (then its
// neighbours, its diagonal neighbours and every second colour, as few
// colours as the cube holds), the first strictly nearest kept. Both give
// the same table (checked before timing).
#include <climits>
#include <cstring>
#include <random>

#include "ratios.h"
#include "runtime/player.h"

namespace {

using ornqx::Palette;
using ornqx::Player;

void set_up(Player& p, bool random_palette) {
  ornqx::alloc_colour_tables(p);
  std::memcpy(p.palette.rgb, ornqx::system_dac, 768);
  if (random_palette) {
    std::mt19937 rng(1);
    for (auto& b : p.palette.rgb) b = static_cast<uint8_t>(rng() % 64);
  }
  ornqx::init_ghost(p);
}

void plain_table(const Palette& pal, uint8_t* ghost) {
  const uint8_t* col = pal.dac4;
  for (int i = 255; i >= 1; i--) {
    for (int j = 0; j < i; j++) {
      const int sr = (col[i * 3] >> 2) + (col[j * 3] >> 2), sg = (col[i * 3 + 1] >> 2) + (col[j * 3 + 1] >> 2),
                sb = (col[i * 3 + 2] >> 2) + (col[j * 3 + 2] >> 2);
      const int tr = sr >> 1, tg = sg >> 1, tb = sb >> 1;
      const int cr = sr >> 4, cg = sg >> 4, cb = sb >> 4;
      int best = INT_MAX, nearest = 0, examined = 0;
      auto consider = [&](int c, int r4, int g4, int b4) {
        const int dr = tr - (r4 >> 2), dg = tg - (g4 >> 2), db = tb - (b4 >> 2);
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) best = d, nearest = c;
        examined++;
      };
      auto scan_cube = [&](int r, int g, int b) {
        for (int c = pal.cube_heads[r * 64 + g * 8 + b]; c >= 0; c = pal.cube_points[c].next)
          consider(c, pal.cube_points[c].r, pal.cube_points[c].g, pal.cube_points[c].b);
      };
      scan_cube(cr, cg, cb);
      if (examined <= 1) {
        if (cr > 0) scan_cube(cr - 1, cg, cb);
        if (cr < 7) scan_cube(cr + 1, cg, cb);
        if (cg > 0) scan_cube(cr, cg - 1, cb);
        if (cg < 7) scan_cube(cr, cg + 1, cb);
        if (cb > 0) scan_cube(cr, cg, cb - 1);
        if (cb < 7) scan_cube(cr, cg, cb + 1);
      }
      if (examined <= 2) {
        const int dr = cr > 0 ? cr - 1 : 1, dg = cg > 0 ? cg - 1 : 1, db = cb > 0 ? cb - 1 : 1;
        scan_cube(dr, dg, cb);
        scan_cube(dr, cg, db);
        scan_cube(cr, dg, db);
        if (examined == 0)
          for (int c = 0; c < 256; c += 2) consider(c, col[c * 3], col[c * 3 + 1], col[c * 3 + 2]);
      }
      ghost[i * 256 + j] = static_cast<uint8_t>(nearest);
      ghost[j * 256 + i] = static_cast<uint8_t>(nearest);
    }
  }
  for (int k = 0; k < 256; k++) ghost[k * 256 + k] = static_cast<uint8_t>(k);
}

void BM_crear_ghost(benchmark::State& state) {
  Player p;
  set_up(p, state.range(0) != 0);
  std::vector<uint8_t> plain(65536);
  plain_table(p.palette, plain.data());
  ornqx::build_ghost_table(p);
  // Row 0 of the table is the identity (drawing over colour 0 is opaque).
  for (int k = 0; k < 256; k++) plain[k] = static_cast<uint8_t>(k);
  if (std::memcmp(plain.data(), p.palette.ghost, 65536) != 0) state.SkipWithError("the tables differ");
  for (auto _ : state) {
    ornqx::init_ghost(p);
    ornqx::build_ghost_table(p);
    benchmark::DoNotOptimize(p.palette.ghost[12345]);
    benchmark::ClobberMemory();
  }
}

void BM_PlainNearestSearch(benchmark::State& state) {
  Player p;
  set_up(p, state.range(0) != 0);
  std::vector<uint8_t> table(65536);
  for (auto _ : state) {
    ornqx::init_ghost(p);
    plain_table(p.palette, table.data());
    benchmark::DoNotOptimize(table[12345]);
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Argument 0: the default palette; 1: a random palette.
BENCHMARK(BM_crear_ghost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainNearestSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
ORNQX_BENCH_MAIN({"BM_crear_ghost/0", "BM_PlainNearestSearch/0", 1.0},
                 {"BM_crear_ghost/1", "BM_PlainNearestSearch/1", 1.0})
