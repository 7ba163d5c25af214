// The planes of a scroll window: positions (clamped, or wrapping where the
// plane repeats) and the circular caches that keep the visible pixels.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "render/paint.h"
#include "render/scroll.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

int64_t wrap_mod(int64_t v, int64_t m) {
  const int64_t r = v % m;
  return r < 0 ? r + m : r;
}

int64_t saturate32(int64_t v) {
  return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// A position along one axis: any value where the plane wraps (kept within
// the range the program's record can hold), else the window stays on the
// graphic.
int64_t place(int64_t v, bool wrap, int32_t graphic, int32_t window) {
  if (wrap) return saturate32(v);
  return std::clamp<int64_t>(v, 0, std::max<int64_t>(0, int64_t{graphic} - window));
}

// The plane's pixels, or null when its graphic is gone or no longer the size
// the window was started with (it was unloaded or replaced): the exposed
// pixels are then transparent instead of read from freed memory.
const uint8_t* plane_pixels(const Player& p, const ScrollPlane& pl) {
  const uint8_t* g = find_graphic(p, pl.file, pl.code);
  if (!g || grec::width(g) != pl.graphic_width || grec::height(g) != pl.graphic_height) return nullptr;
  return grec::pixels(g);
}

// A copy of a few pixels (the stripe a small move exposes) without a
// call: two overlapping loads and stores cover any length up to twice
// their size.
inline void copy_pixels(uint8_t* d, const uint8_t* s, int32_t n) {
  if (n > 16) {
    std::memcpy(d, s, static_cast<size_t>(n));
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, s, 8), std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8), std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, s, 4), std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4), std::memcpy(d + n - 4, &b, 4);
  } else if (n > 0) {
    const uint8_t a = s[0], m = s[n / 2], z = s[n - 1];
    d[0] = a, d[n / 2] = m, d[n - 1] = z;
  }
}

// A stretch of columns, the same in every row of a fetch, in which neither
// the cache row nor the graphic wraps and the graphic's edge is not
// crossed: copied from graphic column graphic_col, or transparent (< 0).
struct FetchStretch {
  int32_t cache_col, graphic_col, n;
};
constexpr int kFetchStretches = 8;

// Copies rows [r0, r1) of the planned stretches into the cache.
void fetch_rows(const ScrollWindow& w, ScrollPlane& pl, const uint8_t* px, const FetchStretch* plan, int count,
                int32_t r0, int32_t r1) {
  const int32_t H = w.height, gh = pl.graphic_height;
  const size_t W = static_cast<size_t>(w.width), gw = static_cast<size_t>(pl.graphic_width);
  // Rows advance with a wrap test: no division per row.
  int64_t gy = pl.wrap_y ? wrap_mod(pl.y + r0, gh) : pl.y + r0;
  int32_t cache_row = (r0 + pl.cache_y) % H;
  uint8_t* const cache = pl.cache.data();
  for (int32_t r = r0; r < r1; ++r, ++gy, ++cache_row) {
    if (cache_row == H) cache_row = 0;
    if (gy == gh && pl.wrap_y) gy = 0;
    uint8_t* row = cache + static_cast<size_t>(cache_row) * W;
    if (!px || gy < 0 || gy >= gh) {
      for (int k = 0; k < count; ++k) std::memset(row + plan[k].cache_col, 0, static_cast<size_t>(plan[k].n));
      continue;
    }
    const uint8_t* src = px + static_cast<size_t>(gy) * gw;
    for (int k = 0; k < count; ++k) {
      const FetchStretch& st = plan[k];
      if (st.graphic_col >= 0) copy_pixels(row + st.cache_col, src + st.graphic_col, st.n);
      else std::memset(row + st.cache_col, 0, static_cast<size_t>(st.n));
    }
  }
}

// Fetches window columns [c0, c1) of rows [r0, r1) from the graphic into
// the cache at the plane's current position and cursor. The columns'
// stretches are worked out once for all rows (a few at a time, where a
// narrow graphic repeats many times across the window).
void fetch(const Player& p, const ScrollWindow& w, ScrollPlane& pl, int32_t c0, int32_t c1, int32_t r0,
           int32_t r1) {
  if (c0 >= c1 || r0 >= r1) return;
  const int32_t W = w.width;
  const uint8_t* px = plane_pixels(p, pl);
  int64_t gx = pl.wrap_x ? wrap_mod(pl.x + c0, pl.graphic_width) : pl.x + c0;
  int32_t cc = (c0 + pl.cache_x) % W;
  for (int32_t c = c0; c < c1;) {
    FetchStretch plan[kFetchStretches];
    int count = 0;
    for (; c < c1 && count < kFetchStretches; ++count) {
      int64_t n = std::min<int64_t>(c1 - c, W - cc);
      const bool inside = gx >= 0 && gx < pl.graphic_width;
      if (inside) n = std::min<int64_t>(n, pl.graphic_width - gx);
      else if (gx < 0) n = std::min<int64_t>(n, -gx);
      plan[count] = {cc, inside ? static_cast<int32_t>(gx) : -1, static_cast<int32_t>(n)};
      c += static_cast<int32_t>(n), cc += static_cast<int32_t>(n), gx += n;
      if (cc == W) cc = 0;
      if (gx == pl.graphic_width && pl.wrap_x) gx = 0;
    }
    fetch_rows(w, pl, px, plan, count, r0, r1);
  }
}

}  // namespace

void write_back_positions(Player& p, int n) {
  const ScrollWindow& w = p.scrolls.windows[n];
  int32_t* rec = p.vm.mem + global::scroll + n * global::scroll_entry_words;
  namespace f = scroll_field;
  rec[f::x1] = static_cast<int32_t>(w.plane[0].x), rec[f::y1] = static_cast<int32_t>(w.plane[0].y);
  if (w.type == 2)
    rec[f::x2] = static_cast<int32_t>(w.plane[1].x), rec[f::y2] = static_cast<int32_t>(w.plane[1].y);
  sched_bulk_write(p, global::scroll + n * global::scroll_entry_words, global::scroll_entry_words);
}

void set_scroll(Player& p, int n, int plane, int64_t x, int64_t y) {
  ScrollWindow& w = p.scrolls.windows[n];
  ScrollPlane& pl = w.plane[plane];
  pl.x = place(x, pl.wrap_x, pl.graphic_width, w.width);
  pl.y = place(y, pl.wrap_y, pl.graphic_height, w.height);
  pl.cache_x = pl.cache_y = 0;
  fetch(p, w, pl, 0, w.width, 0, w.height);
}

void refill_plane(Player& p, int n, int plane) {
  const ScrollPlane& pl = p.scrolls.windows[n].plane[plane];
  set_scroll(p, n, plane, pl.x, pl.y);
}

void move_plane(Player& p, int n, int plane, int64_t step_x, int64_t step_y) {
  ScrollWindow& w = p.scrolls.windows[n];
  ScrollPlane& pl = w.plane[plane];
  const int32_t W = w.width, H = w.height;
  const int64_t tx = place(pl.x + step_x, pl.wrap_x, pl.graphic_width, W);
  const int64_t ty = place(pl.y + step_y, pl.wrap_y, pl.graphic_height, H);
  const int64_t dx = tx - pl.x, dy = ty - pl.y;
  if (std::llabs(dx) > W / 2 || std::llabs(dy) > H / 2) return set_scroll(p, n, plane, tx, ty);
  // Columns first, then rows; the pixels still in view stay where they are
  // in the cache and only the exposed stripes are fetched.
  if (dx != 0) {
    pl.x = tx;
    pl.cache_x = static_cast<int32_t>(wrap_mod(pl.cache_x + dx, W));
    if (dx > 0) fetch(p, w, pl, static_cast<int32_t>(W - dx), W, 0, H);
    else fetch(p, w, pl, 0, static_cast<int32_t>(-dx), 0, H);
  }
  if (dy != 0) {
    pl.y = ty;
    pl.cache_y = static_cast<int32_t>(wrap_mod(pl.cache_y + dy, H));
    if (dy > 0) fetch(p, w, pl, 0, W, static_cast<int32_t>(H - dy), H);
    else fetch(p, w, pl, 0, W, 0, static_cast<int32_t>(-dy));
  }
}

}  // namespace ornqx
