// Painting a scroll window as one item of the screen layer: its planes from
// their caches, then the processes that live in its coordinates.
#include <algorithm>
#include <cstring>
#include <limits>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "render/paint.h"
#include "render/scroll.h"
#include "render/vector_kind.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

// A stretch of a window row in which neither plane's circular cache row
// wraps: n pixels from the screen row's offset dst, the foreground cache
// row's column f and the background's column b. The stretches are the same
// for every row of a frame.
struct RowStretch {
  int32_t dst, f, b, n;
};
constexpr int kMaxRowStretches = 3;  // two wrap points at most split a row

// The foreground's non-zero pixels over the background, each pixel read
// from both and selected: a loop the compiler turns into vector selects.
void select_pixels(uint8_t* __restrict dst, const uint8_t* __restrict f, const uint8_t* __restrict b, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t fv = f[k], bv = b[k];
    dst[k] = fv ? fv : bv;
  }
}

void overlay_plain(uint8_t* dst, const uint8_t* frow, const uint8_t* brow, const RowStretch* s, int count) {
  for (int i = 0; i < count; ++i) select_pixels(dst + s[i].dst, frow + s[i].f, brow + s[i].b, s[i].n);
}

#if defined(__x86_64__)
// 32 pixels at a time; a stretch's last, partial block is done as the full
// block that ends with the stretch, selecting some pixels twice (the screen
// never overlaps the caches), so no pixel goes the slow way.
__attribute__((target("avx2"))) void overlay_avx2(uint8_t* dst, const uint8_t* frow, const uint8_t* brow,
                                                  const RowStretch* s, int count) {
  constexpr int32_t kBlock = 32;
  const __m256i zero = _mm256_setzero_si256();
  for (int i = 0; i < count; ++i) {
    uint8_t* d = dst + s[i].dst;
    const uint8_t* f = frow + s[i].f;
    const uint8_t* b = brow + s[i].b;
    const int32_t n = s[i].n;
    if (n < kBlock) {
      select_pixels(d, f, b, n);
      continue;
    }
    for (int32_t k = 0;; k += kBlock) {
      if (k + kBlock > n) k = n - kBlock;
      const __m256i fv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + k));
      const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_blendv_epi8(fv, bv, _mm256_cmpeq_epi8(fv, zero)));
      if (k + kBlock == n) break;
    }
  }
}
#endif

using OverlayRow = void (*)(uint8_t*, const uint8_t*, const uint8_t*, const RowStretch*, int);
OverlayRow choose_overlay() {
#if defined(__x86_64__)
  if (vector_kind() >= vector_avx2) return overlay_avx2;
#endif
  return overlay_plain;
}

// The stretches of window columns [c0, c1) when window column c0 is at
// cache column fc of the foreground and bc of the background; returns
// their count.
int plan_row(const ScrollWindow& w, int32_t c0, int32_t c1, int32_t fc, int32_t bc, RowStretch* s) {
  int count = 0;
  for (int32_t c = c0; c < c1;) {
    const int32_t n = std::min({c1 - c, w.width - fc, w.width - bc});
    s[count++] = {c - c0, fc, bc, n};
    c += n, fc += n, bc += n;
    if (fc == w.width) fc = 0;
    if (bc == w.width) bc = 0;
  }
  return count;
}

void compose(Player& p, const ScrollWindow& w) {
  const OverlayRow overlay = choose_overlay();
  Screen& s = p.screen;
  // The window may reach past a screen made smaller since its region was set.
  const int32_t x0 = std::max(w.x, 0), y0 = std::max(w.y, 0);
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{w.x} + w.width, s.width));
  const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{w.y} + w.height, s.height));
  if (x0 >= x1 || y0 >= y1) return;
  const int32_t c0 = x0 - w.x, c1 = x1 - w.x;
  const bool two_planes = w.type == 2;
  // One plane: its own wrap point alone splits a row (colour 0 is drawn
  // like any other).
  const int32_t fcol = (c0 + w.plane[0].cache_x) % w.width;
  const int32_t bcol = two_planes ? (c0 + w.plane[1].cache_x) % w.width : fcol;
  RowStretch stretch[kMaxRowStretches];
  const int count = plan_row(w, c0, c1, fcol, bcol, stretch);
  // The cache rows of both planes for the first screen row, stepped with a
  // wrap test.
  const size_t width = static_cast<size_t>(w.width);
  int32_t frow = (y0 - w.y + w.plane[0].cache_y) % w.height, brow = (y0 - w.y + w.plane[1].cache_y) % w.height;
  for (int32_t sy = y0; sy < y1; ++sy, ++frow, ++brow) {
    if (frow == w.height) frow = 0;
    if (brow == w.height) brow = 0;
    uint8_t* dst = s.composition.data() + static_cast<size_t>(sy) * static_cast<size_t>(s.width) + x0;
    const uint8_t* fg = w.plane[0].cache.data() + frow * width;
    if (!two_planes) {
      for (int i = 0; i < count; ++i)
        std::memcpy(dst + stretch[i].dst, fg + stretch[i].f, static_cast<size_t>(stretch[i].n));
      continue;
    }
    // Two planes: the opaque background shows where the foreground is 0.
    overlay(dst, fg, w.plane[1].cache.data() + brow * width, stretch, count);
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
