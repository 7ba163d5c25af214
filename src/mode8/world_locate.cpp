// Point location (which sector contains a spot of the map) and moving
// points with the points linked to them.
//
// Location casts a ray from the spot toward increasing x and takes the
// sector on the near side of the nearest wall it crosses. Only walls whose
// vertical extent holds the spot can be crossed, so the walls are kept in
// horizontal bands (each wall listed, in table order, in every band it
// spans) and only the spot's band is examined: the answer is the one a walk
// over every wall gives, ties included.
#include <algorithm>

#include "mode8/engine.h"

namespace ornqx {
namespace {

using namespace world;

constexpr Fixed kFarthestCrossing = 32512 * kOne;
constexpr int64_t kMaxBands = 4096;
constexpr int64_t kEntriesPerWall = 16, kSpareEntries = 4096;

Fixed wrap(int64_t v) { return static_cast<Fixed>(v); }

void build_bands(Mode8& m) {
  Mode8::Bands& b = m.bands;
  b.first.clear();
  b.walls.clear();
  m.locator_dirty = false;
  const int n = m.walls.count();
  if (n == 0) return;
  Fixed lo = m.walls[0].p1->y, hi = lo;
  for (int i = 0; i < n; ++i) {
    const Wall& w = m.walls[i];
    lo = std::min({lo, w.p1->y, w.p2->y});
    hi = std::max({hi, w.p1->y, w.p2->y});
  }
  const int64_t span = int64_t{hi} - lo;
  // Bands of a power-of-two height: about one per wall, fewer when the
  // walls are so tall that the lists would grow far beyond the walls.
  int32_t shift = 0;
  while ((span >> shift) >= std::min<int64_t>(kMaxBands, n)) ++shift;
  auto entries = [&](int32_t s) {
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
      const Wall& w = m.walls[i];
      total += ((int64_t{std::max(w.p1->y, w.p2->y)} - lo) >> s) - ((int64_t{std::min(w.p1->y, w.p2->y)} - lo) >> s) + 1;
    }
    return total;
  };
  while (shift < 40 && entries(shift) > kEntriesPerWall * n + kSpareEntries) ++shift;
  b.y0 = lo;
  b.shift = shift;
  const size_t bands = static_cast<size_t>((span >> shift) + 1);
  std::vector<uint32_t> count(bands + 1, 0);
  for (int i = 0; i < n; ++i) {
    const Wall& w = m.walls[i];
    const size_t a = static_cast<size_t>((int64_t{std::min(w.p1->y, w.p2->y)} - lo) >> shift);
    const size_t z = static_cast<size_t>((int64_t{std::max(w.p1->y, w.p2->y)} - lo) >> shift);
    for (size_t k = a; k <= z; ++k) ++count[k + 1];
  }
  for (size_t k = 1; k <= bands; ++k) count[k] += count[k - 1];
  b.first = count;
  b.walls.assign(count[bands], nullptr);
  for (int i = 0; i < n; ++i) {
    Wall& w = m.walls[i];
    const size_t a = static_cast<size_t>((int64_t{std::min(w.p1->y, w.p2->y)} - lo) >> shift);
    const size_t z = static_cast<size_t>((int64_t{std::max(w.p1->y, w.p2->y)} - lo) >> shift);
    for (size_t k = a; k <= z; ++k) b.walls[count[k]++] = &w;
  }
}

}  // namespace

Sector* find_sector(Player& p, Fixed x, Fixed y, bool honour_skip) {
  Mode8& m = p.mode8;
  if (m.locator_dirty) build_bands(m);
  const Mode8::Bands& b = m.bands;
  if (b.first.empty() || y < b.y0) return nullptr;
  const size_t band = static_cast<size_t>((int64_t{y} - b.y0) >> b.shift);
  if (band + 1 >= b.first.size()) return nullptr;
  Fixed best = kFarthestCrossing;
  Sector* found = nullptr;
  for (uint32_t i = b.first[band]; i < b.first[band + 1]; ++i) {
    const Wall& w = *b.walls[i];
    if (honour_skip && (w.flags & wall_flag::skip_location)) continue;
    const Fixed d1 = wrap(int64_t{w.p1->x} - x), d2 = wrap(int64_t{w.p2->x} - x);
    if (d1 < 0 && d2 < 0) continue;
    const Fixed e1 = wrap(int64_t{w.p1->y} - y), e2 = wrap(int64_t{w.p2->y} - y);
    Sector* candidate;
    if (e1 >= 0 && e2 < 0) candidate = w.front;
    else if (e1 < 0 && e2 >= 0) candidate = w.back;
    else continue;
    const Fixed t = fix_quotient(wrap(-int64_t{e1}), wrap(int64_t{e2} - e1));
    const Fixed c = wrap(int64_t{d1} + fix_mul(wrap(int64_t{d2} - d1), t));
    if (c > 0 && c < best) {
      best = c;
      found = candidate;
    }
  }
  return found;
}

// Each point of the chain moves: with kind bit 0 its x always, and its y
// when bit 1 is set or it has no link; without bit 0, both when it has no
// link, else only its y and only with bit 1.
void move_point(Point& start, Fixed dx, Fixed dy) {
  // Links only join the world's own points (at most 32767): a chain that
  // circles without coming back to the start ends after that many.
  constexpr int kLongestChain = 32768;
  Point* pt = &start;
  int budget = kLongestChain;
  do {
    const bool linked = pt->link != nullptr, bit0 = pt->kind & 1, bit1 = pt->kind & 2;
    const bool move_x = bit0 || !linked;
    const bool move_y = bit0 ? (bit1 || !linked) : (!linked || bit1);
    if (move_x) pt->x = wrap(int64_t{pt->x} + dx);
    if (move_y) pt->y = wrap(int64_t{pt->y} + dy);
    pt = pt->link;
  } while (pt && pt != &start && --budget > 0);
}

}  // namespace ornqx
