// The translucency table `ghost`: for each pair of colours, the palette
// colour nearest to their average. The search looks only at the colour
// cube of the average and, when that holds too few colours, at its
// neighbours; a scan of half the palette is the rare fallback.
#include <cstring>

#include "runtime/player.h"

namespace ornqx {

namespace {

constexpr int32_t kNoDistance = 65536;

int cube_of(int r, int g, int b) { return (r >> 3) * 64 + (g >> 3) * 8 + (b >> 3); }

// The target of the current pair, as indexes into rows of `cuad`.
struct Target {
  const int32_t* dr;
  const int32_t* dg;
  const int32_t* db;
};

// Examines the colours listed in one cube (crear_ghost_vc).
inline void search_cube(Palette& pal, const Target& t, int cube) {
  for (int c = pal.vcubos[cube]; c >= 0; c = pal.tpuntos[c].next) {
    const ColourPoint& pt = pal.tpuntos[c];
    pal.num_puntos++;
    int32_t d = t.dr[pt.r >> 2] + t.dg[pt.g >> 2] + t.db[pt.b >> 2];
    if (d < pal.find_min) {
      pal.find_min = d;
      pal.find_col = static_cast<uint8_t>(c);
    }
  }
}

// Every second colour of the palette (crear_ghost_slow).
void search_slow(Palette& pal, const Target& t) {
  int32_t best = kNoDistance;
  for (int c = 0; c < 256; c += 2) {
    int32_t d = t.dr[pal.dac4[c * 3] >> 2] + t.dg[pal.dac4[c * 3 + 1] >> 2] + t.db[pal.dac4[c * 3 + 2] >> 2];
    if (d < best) {
      best = d;
      pal.find_col = static_cast<uint8_t>(c);
    }
  }
  pal.find_min = best;
}

// The neighbour one step down an axis, or up when the cube is at the bottom.
inline int diagonal_step(int c) { return c > 0 ? c - 1 : c + 1; }

}  // namespace

void alloc_colour_tables(Player& p) {
  Palette& pal = p.palette;
  pal.ghost_inicial.assign(0x10200, 0);
  pal.ghost = pal.ghost_inicial.data() + 0x200;
  pal.cuad.resize(64 * 64);
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++) pal.cuad[i * 64 + j] = (i - j) * (i - j);
}

void init_ghost(Player& p) {
  Palette& pal = p.palette;
  for (int i = 0; i < 768; i++) pal.dac4[i] = static_cast<uint8_t>((pal.paleta[i] & 63) * 4);
  for (auto& head : pal.vcubos) head = -1;
  for (int i = 0; i < 256; i++) {
    ColourPoint& pt = pal.tpuntos[i];
    pt.r = pal.dac4[i * 3];
    pt.g = pal.dac4[i * 3 + 1];
    pt.b = pal.dac4[i * 3 + 2];
    int cube = cube_of(pt.r >> 2, pt.g >> 2, pt.b >> 2);
    pt.next = pal.vcubos[cube];
    pal.vcubos[cube] = static_cast<int16_t>(i);
  }
}

void crear_ghost(Player& p) {
  Palette& pal = p.palette;
  if (!pal.ghost || pal.cuad.size() < 64 * 64) alloc_colour_tables(p);
  uint8_t* ghost = pal.ghost;
  const int32_t* cuad = pal.cuad.data();
  const uint8_t* col = pal.dac4;  // components x 4
  for (int i = 255; i >= 1; i--) {
    const int ri = col[i * 3] >> 2, gi = col[i * 3 + 1] >> 2, bi = col[i * 3 + 2] >> 2;
    for (int j = 0; j < i; j++) {
      const int sr = ri + (col[j * 3] >> 2), sg = gi + (col[j * 3 + 1] >> 2), sb = bi + (col[j * 3 + 2] >> 2);
      const Target t{cuad + (sr >> 1) * 64, cuad + (sg >> 1) * 64, cuad + (sb >> 1) * 64};
      const int cr = sr >> 4, cg = sg >> 4, cb = sb >> 4;
      pal.find_min = kNoDistance;
      pal.num_puntos = 0;
      search_cube(pal, t, cr * 64 + cg * 8 + cb);
      if (pal.num_puntos <= 1) {
        if (cr > 0) search_cube(pal, t, (cr - 1) * 64 + cg * 8 + cb);
        if (cr < 7) search_cube(pal, t, (cr + 1) * 64 + cg * 8 + cb);
        if (cg > 0) search_cube(pal, t, cr * 64 + (cg - 1) * 8 + cb);
        if (cg < 7) search_cube(pal, t, cr * 64 + (cg + 1) * 8 + cb);
        if (cb > 0) search_cube(pal, t, cr * 64 + cg * 8 + cb - 1);
        if (cb < 7) search_cube(pal, t, cr * 64 + cg * 8 + cb + 1);
      }
      if (pal.num_puntos <= 2) {
        const int dr = diagonal_step(cr), dg = diagonal_step(cg), db = diagonal_step(cb);
        search_cube(pal, t, dr * 64 + dg * 8 + cb);
        search_cube(pal, t, dr * 64 + cg * 8 + db);
        search_cube(pal, t, cr * 64 + dg * 8 + db);
        if (pal.find_min == kNoDistance) search_slow(pal, t);
      }
      ghost[i * 256 + j] = ghost[j * 256 + i] = pal.find_col;
    }
  }
  for (int k = 0; k < 256; k++) ghost[k * 256 + k] = static_cast<uint8_t>(k);
  std::memcpy(pal.ghost_inicial.data(), ghost, 256);
  for (int k = 0; k < 256; k++) ghost[k] = static_cast<uint8_t>(k);
}

}  // namespace ornqx
