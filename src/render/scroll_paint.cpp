// Painting a scroll window as one item of the screen layer: its planes from
// their caches, then the processes that live in its coordinates.
#include <algorithm>
#include <cstring>
#include <limits>

#include "render/paint.h"
#include "render/scroll.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

// Calls f(cache pointer, length) for the cache stretches holding window
// columns [c0, c1) of window row r, left to right.
template <typename F>
void cache_row(const ScrollWindow& w, const ScrollPlane& pl, int32_t r, int32_t c0, int32_t c1, F&& f) {
  const uint8_t* row =
      pl.cache.data() + static_cast<size_t>((r + pl.cache_y) % w.height) * static_cast<size_t>(w.width);
  const int32_t start = (c0 + pl.cache_x) % w.width, len = c1 - c0;
  const int32_t first = std::min(len, w.width - start);
  f(row + start, first);
  if (first < len) f(row, len - first);
}

// The foreground's non-zero pixels over the background, n of them: each
// pixel read from both and selected, a loop the compiler turns into vector
// selects (32 bytes at a time where the processor has AVX2).
template <typename = void>
inline void select_pixels(uint8_t* __restrict dst, const uint8_t* __restrict f, const uint8_t* __restrict b, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t fv = f[k], bv = b[k];
    dst[k] = fv ? fv : bv;
  }
}
void select_plain(uint8_t* dst, const uint8_t* f, const uint8_t* b, int32_t n) { select_pixels(dst, f, b, n); }
#if defined(__x86_64__)
__attribute__((target("avx2"))) void select_avx2(uint8_t* dst, const uint8_t* f, const uint8_t* b, int32_t n) {
  select_pixels(dst, f, b, n);
}
#endif
using SelectRow = void (*)(uint8_t*, const uint8_t*, const uint8_t*, int32_t);
SelectRow choose_select() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return select_avx2;
#endif
  return select_plain;
}

// Window columns [c0, c1) of one row of both planes (frow, brow: the rows
// of their caches; fc, bc: the cache columns of window column c0), taken in
// the stretches where neither circular cache wraps.
void overlay_row(const ScrollWindow& w, const uint8_t* frow, const uint8_t* brow, int32_t fc, int32_t bc,
                 int32_t c0, int32_t c1, uint8_t* dst) {
  static const SelectRow select = choose_select();
  for (int32_t c = c0; c < c1;) {
    const int32_t n = std::min({c1 - c, w.width - fc, w.width - bc});
    select(dst, frow + fc, brow + bc, n);
    dst += n, c += n, fc += n, bc += n;
    if (fc == w.width) fc = 0;
    if (bc == w.width) bc = 0;
  }
}

void compose(Player& p, const ScrollWindow& w) {
  Screen& s = p.screen;
  // The window may reach past a screen made smaller since its region was set.
  const int32_t x0 = std::max(w.x, 0), y0 = std::max(w.y, 0);
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{w.x} + w.width, s.width));
  const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{w.y} + w.height, s.height));
  if (x0 >= x1 || y0 >= y1) return;
  const int32_t c0 = x0 - w.x, c1 = x1 - w.x;
  // The cache rows of both planes for the first screen row, stepped with a
  // wrap test.
  const size_t width = static_cast<size_t>(w.width);
  int32_t frow = (y0 - w.y + w.plane[0].cache_y) % w.height, brow = (y0 - w.y + w.plane[1].cache_y) % w.height;
  const int32_t fcol = (c0 + w.plane[0].cache_x) % w.width, bcol = (c0 + w.plane[1].cache_x) % w.width;
  for (int32_t sy = y0; sy < y1; ++sy, ++frow, ++brow) {
    if (frow == w.height) frow = 0;
    if (brow == w.height) brow = 0;
    uint8_t* dst = s.composition.data() + static_cast<size_t>(sy) * static_cast<size_t>(s.width) + x0;
    const int32_t r = sy - w.y;
    if (w.type == 1) {
      // One plane: colour 0 is drawn like any other.
      cache_row(w, w.plane[0], r, c0, c1, [&](const uint8_t* src, int32_t n) {
        std::memcpy(dst, src, static_cast<size_t>(n));
        dst += n;
      });
      continue;
    }
    // Two planes: the opaque background shows where the foreground is 0.
    overlay_row(w, w.plane[0].cache.data() + frow * width, w.plane[1].cache.data() + brow * width, fcol, bcol,
                c0, c1, dst);
  }
}

// Paints the processes shown in window n, the deepest first (the lowest
// block first on ties); their depth orders them only within this window.
void paint_scroll_processes(Player& p, int n) {
  Vm& vm = p.vm;
  std::vector<uint64_t>& order = p.scrolls.order;
  order.clear();
  if (vm.block_words > 0) {
    for (int64_t b = vm.first_block; b <= vm.last_block; b += vm.block_words) {
      if (!vm.valid_word(b + slot::reserved_count)) break;
      int32_t* blk = vm.mem + b;
      blk[slot::painted] = 0;
      const int32_t st = blk[slot::status];
      if ((st != status::alive && st != status::frozen) || blk[slot::coord_type] != 1) continue;
      const int32_t mask = blk[slot::view_mask];
      if (mask != 0 && !(static_cast<uint32_t>(mask) & (1u << n))) continue;
      const auto depth_key = static_cast<uint32_t>(int64_t{std::numeric_limits<int32_t>::max()} - blk[slot::z]);
      order.push_back(uint64_t{depth_key} << 32 | static_cast<uint32_t>(b));
    }
  }
  // Keys are unique (the block is part of them), so the order is exact.
  std::sort(order.begin(), order.end());
  const ScrollWindow& w = p.scrolls.windows[n];
  ScrollView& sv = p.paint.scroll_view;
  sv = ScrollView{true, w.x, w.y, w.width, w.height, static_cast<int32_t>(w.plane[0].x),
                  static_cast<int32_t>(w.plane[0].y)};
  for (uint64_t key : order) {
    const auto block = static_cast<int32_t>(key & 0xFFFFFFFFu);
    int32_t* blk = vm.mem + block;
    p.paint.painted_process = block;
    if (blk[slot::graph] > 0 || blk[slot::angle_graphs] > 0) paint_process(p);
    blk[slot::painted] = 1;
  }
  sv.active = false;
}

}  // namespace

bool scroll_window_rect(const Player& p, int n, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  if (n < 0 || n >= kScrollWindows) return false;
  const ScrollWindow& win = p.scrolls.windows[n];
  if (win.type == 0) return false;
  x = win.x, y = win.y, w = win.width, h = win.height;
  return true;
}

bool scroll0_fills_screen(const Player& p) {
  const ScrollWindow& w = p.scrolls.windows[0];
  return w.type != 0 && w.x <= 0 && w.y <= 0 && int64_t{w.x} + w.width >= p.screen.width &&
         int64_t{w.y} + w.height >= p.screen.height;
}

void paint_scroll_window(Player& p, int n) {
  if (n < 0 || n >= kScrollWindows || p.scrolls.windows[n].type == 0) return;
  p.paint.scroll_number = n;
  update_scroll_position(p, n);
  compose(p, p.scrolls.windows[n]);
  paint_scroll_processes(p, n);
}

}  // namespace ornqx
