// The translucency table `ghost`: for each pair of colours, the palette
// colour nearest to their average. The search looks only at the colour
// cube of the average and, when that holds too few colours, at its
// neighbours; a scan of every second colour is the rare fallback.
//
// Which colours are examined, and in which order, depends only on the cube
// of the average, so the sequence is laid out once per cube (the first time
// an average falls into it) and each pair scans one short array. The first
// strictly nearest colour of that sequence is exactly what the cube by cube
// search with its shared best distance finds.
#include <cstdint>
#include <cstring>

#include "render/raster.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

int cube_of(int r, int g, int b) { return (r >> 3) * 64 + (g >> 3) * 8 + (b >> 3); }
int cube_at(int r, int g, int b) { return r * 64 + g * 8 + b; }

// The neighbour one step down an axis, or up when the cube is at the bottom.
int diagonal_step(int c) { return c > 0 ? c - 1 : c + 1; }

void append_candidate(Palette& pal, int r4, int g4, int b4, int colour) {
  pal.candidate_r.push_back(static_cast<int16_t>(r4 >> 2));
  pal.candidate_g.push_back(static_cast<int16_t>(g4 >> 2));
  pal.candidate_b.push_back(static_cast<int16_t>(b4 >> 2));
  pal.candidate_colour.push_back(static_cast<uint8_t>(colour));
}

// Appends the colours listed in one cube (crear_ghost_vc), returning how many.
int append_cube(Palette& pal, int cube) {
  int n = 0;
  for (int c = pal.cube_heads[cube]; c >= 0; c = pal.cube_points[c].next, n++) {
    const ColourPoint& pt = pal.cube_points[c];
    append_candidate(pal, pt.r, pt.g, pt.b, c);
  }
  return n;
}

// The short search, without branches on the data: each distance (14 bits)
// is packed above the candidate's index, so the least packed value is the
// least distance and, among equal ones, the first.
inline int nearest_short(const int16_t* r, const int16_t* g, const int16_t* b, int n, int tr, int tg, int tb) {
  uint32_t best = UINT32_MAX;
  for (int k = 0; k < n; k++) {
    const int32_t dr = tr - r[k], dg = tg - g[k], db = tb - b[k];
    const uint32_t key = static_cast<uint32_t>(dr * dr + dg * dg + db * db) << 8 | static_cast<uint32_t>(k);
    best = key < best ? key : best;
  }
  return static_cast<int>(best & 0xFF);
}

// The long search (crowded cubes, and the fallback's 128 colours), eight
// or sixteen candidates at a time: distances fit 16 bits (at most
// 3 x 63 x 63); the least is found, then the first block holding it, then
// its place in the block.
__attribute__((noinline)) int nearest_long(const int16_t* r, const int16_t* g, const int16_t* b, int n, int tr,
                                           int tg, int tb) {
  constexpr int kBlock = 16;
  alignas(16) int16_t dist[256];
  const int16_t t0 = static_cast<int16_t>(tr), t1 = static_cast<int16_t>(tg), t2 = static_cast<int16_t>(tb);
  for (int k = 0; k < n; k++) {
    const int16_t dr = static_cast<int16_t>(t0 - r[k]), dg = static_cast<int16_t>(t1 - g[k]),
                  db = static_cast<int16_t>(t2 - b[k]);
    dist[k] = static_cast<int16_t>(dr * dr + dg * dg + db * db);
  }
  const int padded = (n + kBlock - 1) / kBlock * kBlock;  // n <= 256: one colour once at most
  for (int k = n; k < padded; k++) dist[k] = INT16_MAX;
  int16_t least = INT16_MAX;
  for (int k = 0; k < padded; k++) least = dist[k] < least ? dist[k] : least;
  int block = 0;
  for (;; block += kBlock) {
    int hits = 0;
    for (int k = 0; k < kBlock; k++) hits |= dist[block + k] == least;
    if (hits) break;
  }
  while (dist[block] != least) block++;
  return block;
}

// Lays out the search sequence for averages in cube (cr, cg, cb).
void build_cube_sequence(Palette& pal, int cr, int cg, int cb) {
  const int cube = cube_at(cr, cg, cb);
  const size_t first = pal.candidate_colour.size();
  int examined = append_cube(pal, cube);
  if (examined <= 1) {
    if (cr > 0) examined += append_cube(pal, cube_at(cr - 1, cg, cb));
    if (cr < 7) examined += append_cube(pal, cube_at(cr + 1, cg, cb));
    if (cg > 0) examined += append_cube(pal, cube_at(cr, cg - 1, cb));
    if (cg < 7) examined += append_cube(pal, cube_at(cr, cg + 1, cb));
    if (cb > 0) examined += append_cube(pal, cube_at(cr, cg, cb - 1));
    if (cb < 7) examined += append_cube(pal, cube_at(cr, cg, cb + 1));
  }
  if (examined <= 2) {
    const int dr = diagonal_step(cr), dg = diagonal_step(cg), db = diagonal_step(cb);
    examined += append_cube(pal, cube_at(dr, dg, cb));
    examined += append_cube(pal, cube_at(dr, cg, db));
    examined += append_cube(pal, cube_at(cr, dg, db));
    if (examined == 0) {
      // crear_ghost_slow: every second colour of the palette.
      for (int c = 0; c < 256; c += 2) append_candidate(pal, pal.dac4[c * 3], pal.dac4[c * 3 + 1], pal.dac4[c * 3 + 2], c);
    }
  }
  pal.cube_first[cube] = static_cast<int32_t>(first);
  pal.cube_count[cube] = static_cast<int32_t>(pal.candidate_colour.size() - first);
}

}  // namespace

void alloc_colour_tables(Player& p) {
  Palette& pal = p.palette;
  pal.ghost_storage.assign(0x10200, 0);
  pal.ghost = pal.ghost_storage.data() + 0x200;
  pal.squared_distance.resize(64 * 64);
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++) pal.squared_distance[i * 64 + j] = (i - j) * (i - j);
  for (auto* v : {&pal.candidate_r, &pal.candidate_g, &pal.candidate_b}) v->reserve(8192);
  pal.candidate_colour.reserve(8192);
}

void init_ghost(Player& p) {
  Palette& pal = p.palette;
  for (int i = 0; i < 768; i++) pal.dac4[i] = static_cast<uint8_t>((pal.rgb[i] & 63) * 4);
  for (auto& head : pal.cube_heads) head = -1;
  for (int i = 0; i < 256; i++) {
    ColourPoint& pt = pal.cube_points[i];
    pt.r = pal.dac4[i * 3];
    pt.g = pal.dac4[i * 3 + 1];
    pt.b = pal.dac4[i * 3 + 2];
    int cube = cube_of(pt.r >> 2, pt.g >> 2, pt.b >> 2);
    pt.next = pal.cube_heads[cube];
    pal.cube_heads[cube] = static_cast<int16_t>(i);
  }
}

uint8_t* ghost_table(Player& p) {
  if (p.palette.ghost_outdated || !p.palette.ghost) build_ghost_table(p);
  return p.palette.ghost;
}

uint8_t* ghost_table_for(Player& p, int32_t raster_flags) {
  return raster_flags & raster_flag::ghost ? ghost_table(p) : p.palette.ghost;
}

void build_ghost_table(Player& p) {
  Palette& pal = p.palette;
  if (!pal.ghost) alloc_colour_tables(p);
  pal.ghost_outdated = false;
  uint8_t* ghost = pal.ghost;
  const uint8_t* col = pal.dac4;  // components x 4
  pal.candidate_r.clear();
  pal.candidate_g.clear();
  pal.candidate_b.clear();
  pal.candidate_colour.clear();
  for (int& first : pal.cube_first) first = -1;
  for (int i = 255; i >= 1; i--) {
    const int ri = col[i * 3] >> 2, gi = col[i * 3 + 1] >> 2, bi = col[i * 3 + 2] >> 2;
    for (int j = 0; j < i; j++) {
      const int sr = ri + (col[j * 3] >> 2), sg = gi + (col[j * 3 + 1] >> 2), sb = bi + (col[j * 3 + 2] >> 2);
      const int cube = cube_at(sr >> 4, sg >> 4, sb >> 4);
      if (pal.cube_first[cube] < 0) build_cube_sequence(pal, sr >> 4, sg >> 4, sb >> 4);
      const int first = pal.cube_first[cube], n = pal.cube_count[cube];
      const int16_t* r = pal.candidate_r.data() + first;
      const int16_t* g = pal.candidate_g.data() + first;
      const int16_t* b = pal.candidate_b.data() + first;
      const int k = n < 16 ? nearest_short(r, g, b, n, sr >> 1, sg >> 1, sb >> 1)
                           : nearest_long(r, g, b, n, sr >> 1, sg >> 1, sb >> 1);
      ghost[i * 256 + j] = pal.candidate_colour[first + k];
    }
  }
  // The table is symmetric: mirror the lower half in tiles, which keeps
  // the column writes inside the cache.
  constexpr int kTile = 16;
  for (int bi = 0; bi < 256; bi += kTile)
    for (int bj = 0; bj <= bi; bj += kTile)
      for (int i = bi; i < bi + kTile; i++)
        for (int j = bj; j < bj + kTile && j < i; j++) ghost[j * 256 + i] = ghost[i * 256 + j];
  for (int k = 0; k < 256; k++) ghost[k * 256 + k] = static_cast<uint8_t>(k);
  std::memcpy(pal.ghost_storage.data(), ghost, 256);
  for (int k = 0; k < 256; k++) ghost[k] = static_cast<uint8_t>(k);
}

}  // namespace ornqx
