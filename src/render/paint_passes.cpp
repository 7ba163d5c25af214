// The screen layer of a frame, farthest first: screen processes, mode 7 and
// scroll windows, the text layer, the mouse pointer and the drawing layer,
// each at its own depth. Also the dirty boxes those layers leave for the
// partial restore and dump.
#include <algorithm>
#include <bit>
#include <limits>

#include "render/drawings.h"
#include "mode7/mode7.h"
#include "render/paint.h"
#include "render/scroll.h"
#include "render/texts.h"
#include "runtime/player.h"
#include "runtime/block_copies.h"

namespace ornqx {
namespace {

constexpr int kWindows = 10;

using Bit = BlockCopies::Bit;

// Stable sort on the depth half of the keys, byte by byte from the lowest
// (blocks were added in ascending order, so ties stay lowest block first).
// Bytes that every key shares are skipped: depths usually span a small range.
void sort_by_depth(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
  if (keys.empty()) return;
  scratch.resize(keys.size());
  uint32_t count[4][257] = {};
  for (uint64_t k : keys)
    for (int b = 0; b < 4; ++b) ++count[b][((k >> (32 + 8 * b)) & 0xFF) + 1];
  for (int b = 0; b < 4; ++b) {
    const int shift = 32 + 8 * b;
    uint32_t* c = count[b];
    if (c[((keys[0] >> shift) & 0xFF) + 1] == keys.size()) continue;
    for (int i = 0; i < 256; ++i) c[i + 1] += c[i];
    for (uint64_t k : keys) scratch[c[(k >> shift) & 0xFF]++] = k;
    keys.swap(scratch);
  }
}

// Screen processes to paint, deepest first and, at equal depth, lowest
// block first: exactly the order in which repeated selection of the
// strictly deepest would take them. A process at the most negative depth
// can never be strictly deeper than the selection's start, so it is never
// painted. Only processes with a graphic are listed: the others paint
// nothing and their executed marks are already set (settle_paint_marks),
// and leaving them out changes the place of no other layer, which each
// win ties against processes. The order is read from the block copies and
// kept from frame to frame while no listed block changes.
void make_paint_order(Player& p, std::vector<uint64_t>& order) {
  const BlockCopies& c = p.sched.copies;
  order.clear();
  constexpr uint8_t kListed = Bit::paint_listed | Bit::drawable;
  const auto none_listed = [](uint64_t w) { return (w & (w >> 1) & lanes(Bit::paint_listed)) == 0; };
  static_assert(Bit::drawable == Bit::paint_listed << 1);
  visit_entries(c.bits.data(), walked_entries(p), none_listed, [&](int64_t i) {
    if ((c.bits[i] & kListed) != kListed) return;
    const uint32_t depth_key = static_cast<uint32_t>(int64_t{std::numeric_limits<int32_t>::max()} - c.z[i]);
    order.push_back(uint64_t{depth_key} << 32 | static_cast<uint32_t>(c.block_at(i)));
  });
  sort_by_depth(order, p.paint.order_scratch);
}

void order_processes(Player& p) {
  BlockCopies& c = p.sched.copies;
  ensure_block_copies(p);
  if (c.paint_order_changed || c.paint_order_last != p.vm.last_block) {
    make_paint_order(p, p.paint.order);
    c.paint_order_changed = false;
    c.paint_order_last = p.vm.last_block;
  } else if (p.sched.check_order) [[unlikely]] {
    std::vector<uint64_t> fresh;
    make_paint_order(p, fresh);
    if (fresh != p.paint.order) p.sched.order_mismatches++, p.paint.order.swap(fresh);
  }
}

// Before painting, every block of the walk has no box, and its executed
// mark says whether the painting takes it in turn (alive or frozen, at
// coordinates of the screen, above the lowest depth): the marks that
// clearing all of them and then marking each one as it is painted would
// leave, since nothing reads them between. Only the marks that differ are
// written.
void settle_paint_marks(Player& p) {
  Vm& vm = p.vm;
  copies_for_walk(p);
  BlockCopies& c = p.sched.copies;
  uint8_t* const bits = c.bits.data();
  constexpr uint8_t kMarks = Bit::executed_zero | Bit::executed_one | Bit::no_box;
  // Eight blocks are settled when each has no box and its executed mark is
  // 1 if listed, else 0 (the two executed bits are never both set).
  const auto settled = [](uint64_t w) {
    const uint64_t listed = (w >> std::countr_zero(uint8_t{Bit::paint_listed})) & lanes(1);
    const uint64_t one = (w >> std::countr_zero(uint8_t{Bit::executed_one})) & lanes(1);
    const uint64_t zero = (w >> std::countr_zero(uint8_t{Bit::executed_zero})) & lanes(1);
    const uint64_t no_box = (w >> std::countr_zero(uint8_t{Bit::no_box})) & lanes(1);
    return (no_box & ((listed & one) | (~listed & zero))) == lanes(1);
  };
  visit_entries(bits, walked_entries(p), settled, [&](int64_t i) {
    const uint8_t wanted = (bits[i] & Bit::paint_listed) ? Bit::executed_one : Bit::executed_zero;
    if ((bits[i] & kMarks) == (wanted | Bit::no_box)) return;
    int32_t* b = vm.mem + c.block_at(i);
    b[slot::executed] = wanted == Bit::executed_one ? 1 : 0;
    b[slot::box_x1] = -1;
    bits[i] = static_cast<uint8_t>((bits[i] & ~kMarks) | wanted | Bit::no_box);
  });
  if (p.sched.check_order) [[unlikely]] {
    for (int64_t i = 0; i < walked_entries(p); ++i) {
      const int32_t* b = vm.mem + c.block_at(i);
      if (b[slot::box_x1] != -1 || b[slot::executed] != ((bits[i] & Bit::paint_listed) ? 1 : 0))
        p.sched.order_mismatches++;
    }
  }
}

int32_t depth_of(uint64_t key) {
  return static_cast<int32_t>(int64_t{std::numeric_limits<int32_t>::max()} - static_cast<int64_t>(key >> 32));
}

enum class Layer { none, process, mode7, scroll, texts, mouse, drawings };

void paint_mouse(Player& p) {
  read_mouse(p);
  Paint& pt = p.paint;
  pt.r.drawn_x1 = -1;
  const int32_t* m = p.vm.mem + global::mouse;
  namespace f = global::mouse_field;
  // The pointer is painted with errors suppressed: a pointer with graphic 0
  // is simply not shown.
  const int32_t saved = p.errors.running_builtin;
  p.errors.running_builtin = kPaintingPointer;
  put_sprite(p, m[f::file], m[f::graph], m[f::x], m[f::y], m[f::angle], m[f::size], m[f::flags],
             m[f::region], p.screen.composition.data(), p.screen.width, p.screen.height);
  p.errors.running_builtin = saved;
  pt.mouse_box_set = pt.r.drawn_x1 != -1;
  if (pt.mouse_box_set) {
    pt.mouse_box[0] = pt.r.drawn_x0, pt.mouse_box[1] = pt.r.drawn_y0;
    pt.mouse_box[2] = pt.r.drawn_x1, pt.mouse_box[3] = pt.r.drawn_y1;
  }
}

// Painting never starts or stops a window: which ones are active is read
// once per frame.
struct ActiveWindows {
  int mode7[kWindows], scroll[kWindows];
  int mode7_count = 0, scroll_count = 0;
};

ActiveWindows active_windows(Player& p) {
  ActiveWindows a;
  int32_t x, y, w, h;
  for (int n = 0; n < kWindows; ++n) {
    if (m7_window_rect(p, n, x, y, w, h)) a.mode7[a.mode7_count++] = n;
    if (scroll_window_rect(p, n, x, y, w, h)) a.scroll[a.scroll_count++] = n;
  }
  return a;
}

// The deepest item not painted yet (the next process in depth order, a
// window, the text layer, the pointer, the drawing layer); `window` names
// the window it is. Each later kind wins ties against the earlier ones.
Layer deepest_layer(Player& p, const ActiveWindows& a, size_t next, int& window) {
  Paint& pt = p.paint;
  const int32_t* mem = p.vm.mem;
  Layer winner = Layer::none;
  pt.max = std::numeric_limits<int32_t>::min();
  if (next < pt.order.size()) pt.max = depth_of(pt.order[next]), winner = Layer::process;
  for (int i = 0; i < a.mode7_count; ++i) {
    const int n = a.mode7[i];
    const int32_t depth = mem[global::m7 + n * global::m7_entry_words];
    if (!pt.m7_painted[n] && depth >= pt.max) pt.max = depth, winner = Layer::mode7, window = n;
  }
  for (int i = 0; i < a.scroll_count; ++i) {
    const int n = a.scroll[i];
    const int32_t depth = mem[global::scroll + n * global::scroll_entry_words];
    if (!pt.scroll_painted[n] && depth >= pt.max) pt.max = depth, winner = Layer::scroll, window = n;
  }
  if (!pt.texts_done && mem[global::text_depth] >= pt.max)
    pt.max = mem[global::text_depth], winner = Layer::texts;
  const int32_t mouse_z = mem[global::mouse + global::mouse_field::z];
  if (!pt.mouse_painted && mouse_z >= pt.max) pt.max = mouse_z, winner = Layer::mouse;
  if (!pt.drawings_done && mem[global::drawing_depth] >= pt.max)
    pt.max = mem[global::drawing_depth], winner = Layer::drawings;
  return winner;
}

// Paints one item and marks it painted; a process is the next in order.
void paint_layer(Player& p, Layer layer, int window, size_t& next) {
  Paint& pt = p.paint;
  switch (layer) {
    case Layer::none: return;
    case Layer::process: {
      const int32_t block = static_cast<int32_t>(pt.order[next++] & 0xFFFFFFFFu);
      const int32_t* b = p.vm.mem + block;
      pt.painted_process = block;
      if (b[slot::graph] > 0 || b[slot::angle_graphs] > 0) paint_process(p);
      sched_touch(p, block);  // its box, and a graphic an angle table chose
      break;
    }
    case Layer::mode7:
      paint_mode7_window(p, window);
      pt.m7_painted[window] = true;
      break;
    case Layer::scroll:
      pt.scroll_painted[window] = true;
      pt.scroll_number = window;
      paint_scroll_window(p, window);
      break;
    case Layer::texts:
      // The text layer clears the temporary strings it uses when it has
      // texts to paint.
      paint_texts(p, 0);
      pt.texts_done = true;
      break;
    case Layer::mouse:
      paint_mouse(p);
      pt.mouse_painted = true;
      break;
    case Layer::drawings:
      paint_drawings(p);
      pt.drawings_done = true;
      break;
  }
}

}  // namespace

void paint_passes(Player& p) {
  Paint& pt = p.paint;
  settle_paint_marks(p);
  std::fill(std::begin(pt.m7_painted), std::end(pt.m7_painted), false);
  std::fill(std::begin(pt.scroll_painted), std::end(pt.scroll_painted), false);
  pt.texts_done = pt.drawings_done = pt.mouse_painted = pt.mouse_box_set = false;

  order_processes(p);
  const ActiveWindows active = active_windows(p);
  size_t next = 0;
  for (;;) {
    int window = 0;
    const Layer layer = deepest_layer(p, active, next, window);
    if (layer == Layer::none) return;
    paint_layer(p, layer, window, next);
  }
}

void paint_demo_notice(Player& p) { paint_texts(p, 256); }

void mark_painted_boxes(Player& p, bool include_entry_256) {
  ensure_block_copies(p);
  const BlockCopies& c = p.sched.copies;
  const auto boxless = [](uint64_t w) { return (w & lanes(Bit::no_box)) == lanes(Bit::no_box); };
  visit_entries(c.bits.data(), walked_entries(p), boxless, [&](int64_t i) {
    if (c.bits[i] & Bit::no_box) return;
    const int32_t* b = p.vm.mem + c.block_at(i);
    const int64_t bw = int64_t{b[slot::box_x1]} - b[slot::box_x0] + 1;
    const int64_t bh = int64_t{b[slot::box_y1]} - b[slot::box_y0] + 1;
    if (bw < 1 || bh < 1 || bw > std::numeric_limits<int32_t>::max() || bh > std::numeric_limits<int32_t>::max()) return;
    mark_dirty(p, b[slot::box_x0], b[slot::box_y0], static_cast<int>(bw), static_cast<int>(bh));
  });
  int32_t x, y, w, h;
  for (int n = 0; n < kWindows; ++n) {
    if (m7_window_rect(p, n, x, y, w, h)) mark_dirty(p, x, y, w, h);
    if (scroll_window_rect(p, n, x, y, w, h)) mark_dirty(p, x, y, w, h);
  }
  const Paint& pt = p.paint;
  if (pt.mouse_painted && pt.mouse_box_set) {
    const int64_t bw = int64_t{pt.mouse_box[2]} - pt.mouse_box[0] + 1;
    const int64_t bh = int64_t{pt.mouse_box[3]} - pt.mouse_box[1] + 1;
    if (bw >= 1 && bh >= 1 && bw <= std::numeric_limits<int32_t>::max() && bh <= std::numeric_limits<int32_t>::max())
      mark_dirty(p, pt.mouse_box[0], pt.mouse_box[1], static_cast<int>(bw), static_cast<int>(bh));
  }
  mark_text_boxes(p, include_entry_256);
  mark_drawing_boxes(p);
}

}  // namespace ornqx
