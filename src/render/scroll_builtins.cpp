// Starting and stopping scroll windows, and the built-ins that move and
// refresh them.
#include <new>

#include "mode7/mode7.h"
#include "render/paint.h"
#include "render/scroll.h"
#include "runtime/builtin.h"
#include "runtime/errors.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

// The unsigned cast folds both bounds into one comparison: -1 becomes 4294967295 and fails just as
// 10 does.
bool valid_window(int32_t n) { return static_cast<uint32_t>(n) < static_cast<uint32_t>(kScrollWindows); }

// Swapping with an empty vector gives the cache memory back, which clear() would not do. Type 0 is
// what marks the window as off to the other functions.
void release(ScrollWindow& w) {
  for (ScrollPlane& pl : w.plane) std::vector<uint8_t>().swap(pl.cache);
  w.type = 0;
}

// Stops window n without removing processes yet.
void stop_window(Player& p, int n) {
  release(p.scrolls.windows[n]);
  int32_t* rec = p.vm.mem + global::scroll + n * global::scroll_entry_words;
  namespace f = scroll_field;
  // Only the positions are zeroed; camera, ratio, speed and regions stay as the program set them.
  rec[f::x1] = rec[f::y1] = rec[f::x2] = rec[f::y2] = 0;
  sched_bulk_write(p, global::scroll + n * global::scroll_entry_words, global::scroll_entry_words);
}

// Bit n of the mask selects window n and mask 0 accepts any active one: mask 5 asks for window 0
// or 2.
bool scroll_shows(const Player& p, int32_t mask) {
  for (int n = 0; n < kScrollWindows; ++n)
    if (p.scrolls.windows[n].type != 0 && (mask == 0 || (static_cast<uint32_t>(mask) & (1u << n)))) return true;
  return false;
}

bool mode7_shows(const Player& p, int32_t mask) {
  int32_t x, y, w, h;
  for (int n = 0; n < kScrollWindows; ++n)
    if (m7_window_rect(p, n, x, y, w, h) && (mask == 0 || (static_cast<uint32_t>(mask) & (1u << n)))) return true;
  return false;
}

// Sets up plane k of window w showing graphic (file, code) = g; false when
// its cache cannot be allocated.
bool init_plane(ScrollWindow& w, int k, int32_t file, int32_t code, const uint8_t* g) {
  ScrollPlane& pl = w.plane[k];
  pl.file = file, pl.code = code;
  pl.graphic_width = grec::width(g), pl.graphic_height = grec::height(g);
  // A graphic smaller than the window repeats along that axis.
  if (pl.graphic_width < w.width) w.flags |= k == 0 ? scroll_flag::wrap_x1 : scroll_flag::wrap_x2;
  if (pl.graphic_height < w.height) w.flags |= k == 0 ? scroll_flag::wrap_y1 : scroll_flag::wrap_y2;
  // Read back from the window's flags after the lines above, so a wrap the program asked for and
  // one forced by a small graphic both count. A 200-pixel-wide graphic in a 320-pixel window wraps
  // whatever flags were passed.
  pl.wrap_x = w.flags & (k == 0 ? scroll_flag::wrap_x1 : scroll_flag::wrap_x2);
  pl.wrap_y = w.flags & (k == 0 ? scroll_flag::wrap_y1 : scroll_flag::wrap_y2);
  pl.x = pl.y = 0;
  // The plane starts at the graphic's control point 0 if it has any points, else at (0, 0).
  if (grec::num_points(g) > 0) pl.x = grec::point_x(g, 0), pl.y = grec::point_y(g, 0);
  pl.cache_x = pl.cache_y = 0;
  try {
    pl.cache.assign(static_cast<size_t>(w.width) * static_cast<size_t>(w.height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Exclusive upper bound for graphic codes; file 0 has its own.
int32_t code_bound(int32_t file) { return file == 0 ? kFile0Codes : kFileCodes; }

}  // namespace

// Relies on stopped windows already having type 0, so it must run after stop_window. Processes
// whose coordinate type is neither 1 (scroll) nor 2 (mode 7) are kept.
void kill_invisible(Player& p) {
  Vm& vm = p.vm;
  if (vm.block_words <= 0) return;
  for (int64_t b = vm.first_block; b <= vm.last_block; b += vm.block_words) {
    // Checks that the block's reserved words lie in memory before any are read.
    if (!vm.valid_word(b + slot::reserved_count)) break;
    const int32_t* blk = vm.mem + b;
    if (blk[slot::status] == status::free) continue;
    const int32_t ct = blk[slot::coord_type], mask = blk[slot::view_mask];
    if (ct == 1 ? scroll_shows(p, mask) : ct == 2 ? mode7_shows(p, mask) : true) continue;
    // The running process cannot be taken from under the interpreter: it is
    // marked killed and removed when the frame's processes have run.
    if (p.sched.in_phase && b == vm.id) set_status(p, static_cast<int32_t>(b), status::killed);
    else remove_process(p, static_cast<int32_t>(b));
  }
}

void stop_all_scrolls(Player& p) {
  bool any = false;
  for (int n = 0; n < kScrollWindows; ++n)
    if (p.scrolls.windows[n].type != 0) stop_window(p, n), any = true;
  // One sweep after all windows are off, skipped if none was active.
  if (any) kill_invisible(p);
}

namespace builtin {

void start_scroll(Player& p) {
  const int32_t n = arg(p, 6, 0), file = arg(p, 6, 1), g1 = arg(p, 6, 2), g2 = arg(p, 6, 3);
  const int32_t region = arg(p, 6, 4), flags = arg(p, 6, 5);
  ret(p, 6, 0);
  if (!valid_window(n)) return raise_error(p, error::bad_scroll_window);
  ScrollWindow& w = p.scrolls.windows[n];
  // The old window goes before the remaining arguments are checked, so a failed start leaves
  // window n off rather than showing its former contents.
  if (w.type != 0) {
    stop_window(p, n);
    kill_invisible(p);
  }
  // Must precede init_plane, which adds forced wrap bits to these flags.
  w.flags = flags;
  if (static_cast<uint32_t>(region) >= static_cast<uint32_t>(kRegions)) return raise_error(p, error::bad_region);
  const Region& rg = p.screen.region[region];
  // Widened to 64 bits because the difference of two extreme 32-bit coordinates would overflow.
  const int64_t width = int64_t{rg.x1} - rg.x0, height = int64_t{rg.y1} - rg.y0;
  // An inverted region is as empty as one of size 0.
  if (width <= 0 || height <= 0 || width > kMaxGraphicSide || height > kMaxGraphicSide) return raise_error(p, error::empty_window_region);
  if (static_cast<uint32_t>(file) >= static_cast<uint32_t>(kGraphicFiles)) return raise_error(p, error::bad_graphic_file);
  if (g1 < 0 || g1 >= code_bound(file) || g2 < 0 || g2 >= code_bound(file)) return raise_error(p, error::bad_graphic_code);
  if (!p.graphics.g[file].has_table()) return raise_error(p, error::graphic_file_not_loaded);
  const uint8_t* r1 = find_graphic(p, file, g1);
  const uint8_t* r2 = find_graphic(p, file, g2);
  // One missing graphic is tolerated: if only g2 exists, it becomes plane 0 of a one-plane window.
  if (!r1 && !r2) return raise_error(p, error::scroll_graphics_not_found);

  w.x = rg.x0, w.y = rg.y0;
  w.width = static_cast<int32_t>(width), w.height = static_cast<int32_t>(height);
  bool ok;
  int type;
  if (r1) {
    ok = init_plane(w, 0, file, g1, r1);
    type = 1;
    // The comma keeps both assignments under the if, so type becomes 2 only when a second graphic
    // was found.
    if (ok && r2) ok = init_plane(w, 1, file, g2, r2), type = 2;
  } else {
    ok = init_plane(w, 0, file, g2, r2);
    type = 1;
  }
  if (!ok) {
    // Frees both planes, as the first cache may have been allocated before the second failed.
    release(w);
    return raise_error(p, error::no_memory);
  }
  // Set only once every cache exists, so no error exit leaves a half-built window active.
  w.type = type;
  for (int k = 0; k < type; ++k) set_scroll(p, n, k, w.plane[k].x, w.plane[k].y);
  // stop_window zeroed the record's positions; without this, a window with no camera would be
  // moved to those stale values by its next update_scroll_position.
  write_back_positions(p, n);
}

void stop_scroll(Player& p) {
  const int32_t n = arg(p, 1, 0);
  ret(p, 1, n);
  if (!valid_window(n)) return raise_error(p, error::bad_scroll_window);
  stop_window(p, n);
  kill_invisible(p);
}

void move_scroll(Player& p) {
  const int32_t n = arg(p, 1, 0);
  ret(p, 1, n);
  if (!valid_window(n)) return raise_error(p, error::bad_scroll_window);
  update_scroll_position(p, n);
}

void refresh_scroll(Player& p) {
  const int32_t n = arg(p, 1, 0);
  ret(p, 1, n);
  // Unlike the other built-ins here, a bad window number is ignored without an error.
  if (!valid_window(n)) return;
  // The type doubles as the plane count, so a window that is off refills nothing.
  for (int k = 0; k < p.scrolls.windows[n].type; ++k) refill_plane(p, n, k);
}

}  // namespace builtin
}  // namespace ornqx
