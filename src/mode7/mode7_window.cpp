// Mode 7 windows: the start and stop built-ins, the window rectangle the
// screen layer asks for, and the sine and cosine tables of the floor
// renderer.
#include <cmath>

#include "mode7/mode7.h"
#include "render/paint.h"
#include "render/scroll.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

int32_t code_bound(int32_t file) { return file == 0 ? kFile0Codes : kFileCodes; }

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95 is
// 64. Zero would pass that test too, hence the lower bound.
bool power_of_two_side(int32_t v) { return v >= 1 && v <= 8192 && (v & (v - 1)) == 0; }

// The rectangle keeps its old values, so it means something only while `on` is set.
void clear_window(Mode7Window& w) {
  w.on = false;
  w.file = w.floor_code = w.outside_code = 0;
}

// The built-in's work; raises the errors and returns early when one is
// ignored (the window then stays off).
void start_window(Player& p, int32_t n, int32_t file, int32_t graph1, int32_t graph2, int32_t region,
                  int32_t horizon) {
  if (static_cast<uint32_t>(n) > 9u) return raise_error(p, error::bad_mode7_window);
  // Stored before the remaining checks, so the new horizon stays even when the start fails further
  // down.
  p.vm.mem[global::m7 + n * global::m7_entry_words + m7_field::horizon] = horizon;
  Mode7Window& w = p.mode7.windows[n];
  // An active window is stopped first, as stop_mode7 stops it: the processes
  // only it showed go.
  const bool was_on = w.on;
  // Cleared before the processes are culled, and ahead of the other checks: a failed restart
  // leaves the window off with no graphics.
  clear_window(w);
  if (was_on) kill_invisible(p);

  if (static_cast<uint32_t>(region) > 31u) return raise_error(p, error::bad_region);
  const Region& r = p.screen.region[region];
  if (r.x1 - r.x0 <= 0 || r.y1 - r.y0 <= 0) return raise_error(p, error::empty_window_region);

  if (static_cast<uint32_t>(file) > 63u) return raise_error(p, error::bad_graphic_file);
  const int32_t bound = code_bound(file);
  if (graph1 < 0 || graph1 >= bound || graph2 < 0 || graph2 >= bound) return raise_error(p, error::bad_graphic_code);
  if (!p.graphics.g[file].has_table()) return raise_error(p, error::graphic_file_not_loaded);
  const uint8_t* g1 = find_graphic(p, file, graph1);
  const uint8_t* g2 = find_graphic(p, file, graph2);
  // One missing graphic is tolerated; only the lack of both is an error.
  if (!g1 && !g2) return raise_error(p, error::mode7_graphics_not_found);

  w.x = r.x0, w.y = r.y0, w.width = r.x1 - r.x0, w.height = r.y1 - r.y0;
  w.file = file;
  if (g1) {
    w.floor_code = graph1;
    // An outside graphic with any other side length is dropped without an error, and outside_code
    // stays 0.
    if (g2 && power_of_two_side(grec::width(g2)) && power_of_two_side(grec::height(g2)))
      w.outside_code = graph2;
  } else {
    w.floor_code = graph2;
  }
  // Set last, so that every early return above leaves the window off.
  w.on = true;
}

}  // namespace

// A turn is 4096 steps, with entry 4096 repeating entry 0. Only the first quadrant is computed,
// scaled by 2^24, and mirrored into the rest: i = 1 gives 25736 for sine[1] and sine[2047], and
// -25736 for sine[2049] and sine[4095].
void init_sin_cos(Player& p) {
  auto& sine = p.mode7.sine;
  auto& cosine = p.mode7.cosine;
  for (int i = 0; i < 1024; ++i) {
    const auto s = static_cast<int32_t>(std::sin(i * 1131.0 / 737280.0) * 256.0 * 65536.0);
    sine[i] = sine[2048 - i] = s;
    sine[2048 + i] = sine[4096 - i] = -s;
    cosine[1024 - i] = cosine[3072 + i] = s;
    cosine[1024 + i] = cosine[3072 - i] = -s;
  }
  sine[0] = sine[2048] = sine[4096] = 0;
  // The loop ends at i = 1023, so it never writes the peaks of either table; they are filled in
  // here.
  sine[1024] = kSinCosOne;
  sine[3072] = -kSinCosOne;
  cosine[0] = cosine[4096] = kSinCosOne;
  cosine[1024] = cosine[3072] = 0;
  cosine[2048] = -kSinCosOne;
}

// Every window is cleared before the single cull, which is skipped when none was on.
void stop_all_mode7(Player& p) {
  bool any = false;
  for (Mode7Window& w : p.mode7.windows) {
    any = any || w.on;
    clear_window(w);
  }
  if (any) kill_invisible(p);
}

// On false the four outputs are left untouched.
bool m7_window_rect(const Player& p, int n, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kMode7Windows)) return false;
  const Mode7Window& win = p.mode7.windows[n];
  if (!win.on) return false;
  x = win.x, y = win.y, w = win.width, h = win.height;
  return true;
}

namespace builtin {

void start_mode7(Player& p) {
  start_window(p, arg(p, 6, 0), arg(p, 6, 1), arg(p, 6, 2), arg(p, 6, 3), arg(p, 6, 4), arg(p, 6, 5));
  ret(p, 6, 0);
}

// Unlike stop_all_mode7, this culls even when the window was already off. The result is n itself,
// also when it is out of range.
void stop_mode7(Player& p) {
  const int32_t n = arg(p, 1, 0);
  if (static_cast<uint32_t>(n) > 9u) {
    raise_error(p, error::bad_mode7_window);
  } else {
    clear_window(p.mode7.windows[n]);
    kill_invisible(p);
  }
  ret(p, 1, n);
}

}  // namespace builtin
}  // namespace ornqx
