// Painting one graphic: a process's graphic on the screen (paint_process,
// with angle tables, resolution and regions), the rectangle it covered
// (save_region), and any graphic into any surface (put_sprite).
#include <algorithm>
#include <limits>

#include "render/paint.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t code_bound(int32_t file) { return file == 0 ? kFile0Codes : kFileCodes; }

void set_clip(Raster& r, int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
  r.clipx0 = saturate(x0), r.clipx1 = saturate(x1), r.clipy0 = saturate(y0), r.clipy1 = saturate(y1);
}

// A clip window never reaches outside the surface: regions keep their size
// across a change to a smaller screen, and must not let a painter write
// past the buffer.
void clip_to(Raster& r, int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
  set_clip(r, std::max<int64_t>(x0, 0), std::min<int64_t>(x1, r.surface_width), std::max<int64_t>(y0, 0),
           std::min<int64_t>(y1, r.surface_height));
}

// The same for a region, whose limits are already 32-bit.
void clip_to_region(Raster& r, const Region& reg) {
  r.clipx0 = std::max(reg.x0, 0), r.clipx1 = std::min(reg.x1, r.surface_width);
  r.clipy0 = std::max(reg.y0, 0), r.clipy1 = std::min(reg.y1, r.surface_height);
}

bool clip_empty(const Raster& r) { return r.clipx0 >= r.clipx1 || r.clipy0 >= r.clipy1; }

// Draws graphic `g` with its centre at (x, y) into r's surface and clip
// window, choosing the routine: rotated (when `rotate` and angle != 0),
// scaled (size != 100) or unscaled. Leaves the box in drawn_x0..drawn_y1.
inline void draw_graphic(Raster& r, const uint8_t* g, const uint8_t* pixels, int32_t x, int32_t y,
                         int32_t angle, bool rotate, int32_t size, int32_t flags) {
  const int32_t w = grec::width(g), h = grec::height(g);
  int32_t cx, cy;
  grec::centre(g, cx, cy);
  if (rotate && angle != 0) return raster_rotated(r, pixels, x, y, w, h, cx, cy, angle, size, flags);
  if (size != 100) return raster_scaled(r, pixels, x, y, w, h, cx, cy, size, flags);
  const int64_t ax = (flags & raster_flag::mirror_x) ? int64_t{w} - 1 - cx : cx;
  const int64_t ay = (flags & raster_flag::mirror_y) ? int64_t{h} - 1 - cy : cy;
  const int64_t x0 = x - ax, y0 = y - ay;
  if (!clip_empty(r)) {
    if (x0 >= r.clipx0 && x0 + w <= r.clipx1 && y0 >= r.clipy0 && y0 + h <= r.clipy1)
      raster_whole(r, pixels, static_cast<int32_t>(x0), static_cast<int32_t>(y0), w, h, flags);
    else if (x0 < r.clipx1 && y0 < r.clipy1 && x0 + w > r.clipx0 && y0 + h > r.clipy0)
      raster_clipped(r, pixels, static_cast<int32_t>(x0), static_cast<int32_t>(y0), w, h, flags);
  }
  r.drawn_x0 = saturate(x0), r.drawn_x1 = saturate(x0 + w - 1);
  r.drawn_y0 = saturate(y0), r.drawn_y1 = saturate(y0 + h - 1);
}

// The process's angle reduced to 0..359999 picks from its angle table,
// and is written back with the choice. False when the table is unusable
// (the process is then not drawn).
bool pick_from_angle_table(Player& p, int32_t* b, int32_t table) {
  const int32_t n = angle_table_size(p, table);
  if (n == 0) return false;
  int32_t angle = b[slot::angle] % 360000;
  if (angle < 0) angle += 360000;
  b[slot::angle] = angle;
  choose_from_angle_table(p, b, table, n, angle, 360000);
  return true;
}

// save_region for screen process block b.
void save_box(Raster& r, int32_t* b) {
  if (b[slot::coord_type] != 0) return;
  // The right and bottom limits are taken as stored, one past the window.
  r.drawn_x0 = std::max(r.drawn_x0, r.clipx0), r.drawn_x1 = std::min(r.drawn_x1, r.clipx1);
  r.drawn_y0 = std::max(r.drawn_y0, r.clipy0), r.drawn_y1 = std::min(r.drawn_y1, r.clipy1);
  if (r.drawn_x0 <= r.drawn_x1 && r.drawn_y0 <= r.drawn_y1) {
    b[slot::box_x0] = r.drawn_x0, b[slot::box_y0] = r.drawn_y0;
    b[slot::box_x1] = r.drawn_x1, b[slot::box_y1] = r.drawn_y1;
  }
}

}  // namespace

int32_t angle_table_size(const Player& p, int32_t table) {
  const Vm& vm = p.vm;
  if (!vm.valid_word(table)) return 0;
  const int32_t n = vm.mem[table];
  if (static_cast<uint32_t>(n - 1) > 255u || !vm.valid_word(int64_t{table} + n)) return 0;
  return n;
}

void choose_from_angle_table(Player& p, int32_t* b, int32_t table, int32_t n, int32_t position,
                             int32_t turn) {
  int32_t flags = b[slot::flags] & ~raster_flag::mirror_x;
  int32_t index = n * (position + turn / (2 * n)) / turn;
  if (index >= n || index < 0) index = 0;
  int32_t graph = p.vm.mem[table + 1 + index];
  if (graph < 0) {
    // The most negative code stays negative and is then not drawn.
    graph = static_cast<int32_t>(0u - static_cast<uint32_t>(graph));
    flags |= raster_flag::mirror_x;
  }
  b[slot::graph] = graph;
  b[slot::flags] = flags;
}

const uint8_t* source_pixels(Player& p, const uint8_t* g, const uint8_t* destination, int32_t dw,
                             int32_t dh) {
  const uint8_t* pixels = grec::pixels(g);
  const size_t n = static_cast<size_t>(grec::width(g)) * static_cast<size_t>(grec::height(g));
  const auto src0 = reinterpret_cast<uintptr_t>(pixels), dst0 = reinterpret_cast<uintptr_t>(destination);
  const uintptr_t dst1 = dst0 + static_cast<size_t>(dw) * static_cast<size_t>(dh);
  if (src0 >= dst1 || src0 + n <= dst0) return pixels;
  // A graphic drawn into itself is read from a copy, so that every pixel
  // comes from the picture as it was before the call.
  p.paint.scratch.assign(pixels, pixels + n);
  return p.paint.scratch.data();
}

const uint8_t* find_graphic(const Player& p, int32_t file, int32_t code) {
  if (static_cast<uint32_t>(file) >= static_cast<uint32_t>(kGraphicFiles)) return nullptr;
  if (code <= 0 || code >= code_bound(file)) return nullptr;
  const GraphicFile& f = p.graphics.g[file];
  if (static_cast<size_t>(code) >= f.records.size()) return nullptr;
  return f.records[code];
}

void paint_process(Player& p) {
  Vm& vm = p.vm;
  const int32_t painted_process = p.paint.painted_process;
  if (!vm.valid_word(painted_process) || !vm.valid_word(int64_t{painted_process} + slot::reserved_count)) return;
  int32_t* b = vm.mem + painted_process;
  const int32_t file = b[slot::file];
  if (static_cast<uint32_t>(file) > 63u) return;
  const int32_t table = b[slot::angle_graphs];
  if (table > 0 && !pick_from_angle_table(p, b, table)) return;

  const int32_t graph = b[slot::graph];
  p.graphics.max_code = code_bound(file);
  if (graph <= 0 || graph >= p.graphics.max_code || !p.graphics.g[file].has_table()) return;

  Raster& r = p.paint.r;
  r.surface = p.screen.composition.data(), r.surface_width = p.screen.width, r.surface_height = p.screen.height;
  r.ghost = ghost_table_for(p, b[slot::flags]);
  const bool in_scroll = b[slot::coord_type] == 1 && p.paint.scroll_view.active;
  const ScrollView& sv = p.paint.scroll_view;
  if (in_scroll) {
    clip_to(r, sv.x, int64_t{sv.x} + sv.w, sv.y, int64_t{sv.y} + sv.h);
  } else if (static_cast<uint32_t>(b[slot::region]) < static_cast<uint32_t>(kRegions)) {
    clip_to_region(r, p.screen.region[b[slot::region]]);
  } else {
    set_clip(r, 0, r.surface_width, 0, r.surface_height);
  }

  // file and graph are in range and the file has its table.
  const std::vector<uint8_t*>& records = p.graphics.g[file].records;
  if (static_cast<size_t>(graph) >= records.size()) return;
  const uint8_t* g = records[graph];
  if (!g) return;
  int64_t x = b[slot::x], y = b[slot::y];
  const int32_t resolution = b[slot::resolution];
  if (resolution > 0) x /= resolution, y /= resolution;
  if (in_scroll) x = x - sv.plane_x + sv.x, y = y - sv.plane_y + sv.y;
  draw_graphic(r, g, grec::pixels(g), saturate(x), saturate(y), b[slot::angle], table <= 0,
               b[slot::size], b[slot::flags]);
  save_box(r, b);
}

void save_region(Player& p) {
  const int32_t painted_process = p.paint.painted_process;
  if (!p.vm.valid_word(painted_process) || !p.vm.valid_word(int64_t{painted_process} + slot::reserved_count)) return;
  save_box(p.paint.r, p.vm.mem + painted_process);
}

void put_sprite(Player& p, int32_t file, int32_t graph, int32_t x, int32_t y, int32_t angle,
                int32_t size, int32_t flags, int32_t region, uint8_t* destination, int32_t dw,
                int32_t dh) {
  if (static_cast<uint32_t>(file) > 63u) return raise_error(p, error::bad_graphic_file);
  p.graphics.max_code = code_bound(file);
  if (graph <= 0 || graph >= p.graphics.max_code) return raise_error(p, error::bad_graphic_code);
  if (!p.graphics.g[file].has_table()) return raise_error(p, error::graphic_file_not_loaded);

  Raster& r = p.paint.r;
  const Raster saved = r;
  r.surface = destination, r.surface_width = dw, r.surface_height = dh, r.ghost = ghost_table_for(p, flags);
  if (static_cast<uint32_t>(region) > 31u) {
    set_clip(r, 0, dw, 0, dh);
  } else {
    clip_to_region(r, p.screen.region[region]);
    if (clip_empty(r)) {
      r.surface = saved.surface, r.surface_width = saved.surface_width, r.surface_height = saved.surface_height;
      return;
    }
  }
  const uint8_t* g = find_graphic(p, file, graph);
  if (!g) {
    r.surface = saved.surface, r.surface_width = saved.surface_width, r.surface_height = saved.surface_height;
    return raise_error(p, error::graphic_not_found);
  }
  draw_graphic(r, g, source_pixels(p, g, destination, dw, dh), x, y, angle, true, size, flags);
  r.surface = saved.surface, r.surface_width = saved.surface_width, r.surface_height = saved.surface_height;
}

}  // namespace ornqx
