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
  const uint8_t* row = pl.cache.data() + static_cast<size_t>((r + pl.oy) % w.height) * static_cast<size_t>(w.width);
  const int32_t start = (c0 + pl.ox) % w.width, len = c1 - c0;
  const int32_t first = std::min(len, w.width - start);
  f(row + start, first);
  if (first < len) f(row, len - first);
}

// Copies the non-zero pixels of src over dst. Foregrounds are mostly long
// stretches of all-transparent or all-opaque pixels: eight at a time those
// are skipped or copied whole.
void overlay(uint8_t* dst, const uint8_t* src, int32_t n) {
  constexpr uint64_t kLow = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, src + i, 8);
    if (v == 0) continue;
    // No zero byte in v: the whole stretch is opaque.
    if (((v - kLow) & ~v & kHigh) == 0) {
      std::memcpy(dst + i, &v, 8);
      continue;
    }
    for (int k = 0; k < 8; ++k)
      if (src[i + k] != 0) dst[i + k] = src[i + k];
  }
  for (; i < n; ++i)
    if (src[i] != 0) dst[i] = src[i];
}

void compose(Player& p, const ScrollWindow& w) {
  Screen& s = p.screen;
  // The window may reach past a screen made smaller since its region was set.
  const int32_t x0 = std::max(w.x, 0), y0 = std::max(w.y, 0);
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{w.x} + w.width, s.width));
  const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{w.y} + w.height, s.height));
  if (x0 >= x1 || y0 >= y1) return;
  const int32_t c0 = x0 - w.x, c1 = x1 - w.x;
  for (int32_t sy = y0; sy < y1; ++sy) {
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
    uint8_t* d = dst;
    cache_row(w, w.plane[1], r, c0, c1, [&](const uint8_t* src, int32_t n) {
      std::memcpy(d, src, static_cast<size_t>(n));
      d += n;
    });
    cache_row(w, w.plane[0], r, c0, c1, [&](const uint8_t* src, int32_t n) {
      overlay(dst, src, n);
      dst += n;
    });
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
