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

// Fetches window columns [c0, c1) of rows [r0, r1) from the graphic into
// the cache at the plane's current position and cursor.
void fetch(const Player& p, const ScrollWindow& w, ScrollPlane& pl, int32_t c0, int32_t c1, int32_t r0,
           int32_t r1) {
  if (c0 >= c1 || r0 >= r1) return;
  const int32_t W = w.width, H = w.height;
  const uint8_t* px = plane_pixels(p, pl);
  // Rows and columns advance with a wrap test: no division per row.
  const int64_t gx_first = pl.wrap_x ? wrap_mod(pl.x + c0, pl.graphic_width) : pl.x + c0;
  int64_t gy = pl.wrap_y ? wrap_mod(pl.y + r0, pl.graphic_height) : pl.y + r0;
  int32_t cache_row = (r0 + pl.cache_y) % H;
  for (int32_t r = r0; r < r1; ++r, ++gy, ++cache_row) {
    if (cache_row == H) cache_row = 0;
    if (gy == pl.graphic_height && pl.wrap_y) gy = 0;
    uint8_t* row = pl.cache.data() + static_cast<size_t>(cache_row) * static_cast<size_t>(W);
    const bool row_ok = px && gy >= 0 && gy < pl.graphic_height;
    const uint8_t* src = row_ok ? px + static_cast<size_t>(gy) * static_cast<size_t>(pl.graphic_width) : nullptr;
    int64_t gx = gx_first;
    int32_t cc = (c0 + pl.cache_x) % W;
    // In stretches that end where the cache row or the graphic wraps, or
    // where the graphic's edge is crossed: copied, or transparent.
    for (int32_t c = c0; c < c1;) {
      int64_t n = std::min<int64_t>(c1 - c, W - cc);
      const bool inside = src && gx >= 0 && gx < pl.graphic_width;
      if (inside) n = std::min<int64_t>(n, pl.graphic_width - gx);
      else if (gx < 0) n = std::min<int64_t>(n, -gx);
      if (inside) std::memcpy(row + cc, src + gx, static_cast<size_t>(n));
      else std::memset(row + cc, 0, static_cast<size_t>(n));
      c += static_cast<int32_t>(n), cc += static_cast<int32_t>(n), gx += n;
      if (cc == W) cc = 0;
      if (gx == pl.graphic_width && pl.wrap_x) gx = 0;
    }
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
