// The screen's part of a save state: the size, the working buffer and the
// background, the clipping regions, the dirty spans the next restore
// reads, the marks the painting passes keep between frames, and the
// palette with its fades and translucency table.
#include <algorithm>
#include <cstring>

#include "runtime/player.h"
#include "state/state_parts.h"

namespace ornqx {

namespace {

void write_buffers(Player& p, StateWriter& w) {
  Screen& s = p.screen;
  w.tag("SCRN");
  w.i32(s.width);
  w.i32(s.height);
  w.blob(s.composition);
  w.blob(s.background);
  w.raw(s.region, sizeof s.region);
  w.u64(s.scan.size());
  w.raw(s.scan.data(), s.scan.size() * sizeof(ScanRow));
  w.i32(s.recording);
  w.i32(s.recorded_frames);
}

bool region_fits(const Region& g, int w, int h) {
  return g.x0 >= 0 && g.x0 <= g.x1 && g.x1 <= w && g.y0 >= 0 && g.y0 <= g.y1 && g.y1 <= h;
}

bool span_fits(int16_t start, int16_t len, int w) { return start >= 0 && len >= 0 && start + len <= w; }

void read_buffers(Player& p, StateReader& r) {
  Screen& s = p.screen;
  r.tag("SCRN");
  const int w = r.i32_in(1, kMaxScreenSide, "the screen width");
  const int h = r.i32_in(1, kMaxScreenSide, "the screen height");
  if (w != s.width || h != s.height || s.composition.size() != static_cast<size_t>(w) * h) {
    // The state's screen mode: new buffers and the window at that size.
    s.width = w;
    s.height = h;
    alloc_screen_buffers(p);
    open_video_mode(p);
  }
  r.blob_exact(s.composition.data(), s.composition.size(), "the working buffer");
  r.blob_exact(s.background.data(), s.background.size(), "the background");
  r.raw(s.region, sizeof s.region);
  for (const Region& g : s.region)
    if (!region_fits(g, w, h)) StateReader::fail("a clipping region lies outside the screen");
  const size_t rows = r.count(s.scan.size(), "dirty rows");
  if (rows != s.scan.size()) StateReader::fail("the dirty rows do not match the screen");
  r.raw(s.scan.data(), rows * sizeof(ScanRow));
  for (const ScanRow& row : s.scan)
    if (!span_fits(row.f_start, row.f_len, w) || !span_fits(row.s_start, row.s_len, w))
      StateReader::fail("a dirty span lies outside the screen");
  s.recording = r.i32_in(0, 1, "the recording switch");
  s.recorded_frames = r.i32_in(0, 30001, "the recorded frames");
}

void write_paint_marks(Player& p, StateWriter& w) {
  Paint& pt = p.paint;
  w.tag("PANT");
  w.flag(pt.mouse_box_set);
  w.raw(pt.mouse_box, sizeof pt.mouse_box);
  w.flag(pt.texts_done);
  w.flag(pt.drawings_done);
  w.flag(pt.mouse_painted);
  for (bool b : pt.m7_painted) w.flag(b);
  for (bool b : pt.scroll_painted) w.flag(b);
}

void read_paint_marks(Player& p, StateReader& r) {
  Paint& pt = p.paint;
  r.tag("PANT");
  pt.mouse_box_set = r.flag();
  r.raw(pt.mouse_box, sizeof pt.mouse_box);  // marked through the clipping mark_dirty
  pt.texts_done = r.flag();
  pt.drawings_done = r.flag();
  pt.mouse_painted = r.flag();
  for (bool& b : pt.m7_painted) b = r.flag();
  for (bool& b : pt.scroll_painted) b = r.flag();
  // The painter's surface is set anew for every graphic; until then it is
  // the working buffer.
  pt.painted_process = 0;
  pt.scroll_view = ScrollView{};
  pt.r = Raster{};
  pt.r.surface = p.screen.composition.data();
  pt.r.surface_width = p.screen.width;
  pt.r.surface_height = p.screen.height;
  pt.r.clipx1 = p.screen.width;
  pt.r.clipy1 = p.screen.height;
}

void write_palette(Player& p, StateWriter& w) {
  Palette& pal = p.palette;
  w.tag("PALT");
  w.raw(pal.rgb, 768);
  w.raw(pal.dac, 768);
  w.raw(pal.dac4, 768);
  w.u32(pal.checksum);
  w.flag(pal.adopted_from_file);
  w.flag(pal.forced);
  w.flag(pal.fade_in_wanted);
  for (int32_t v : {pal.fade_target_r, pal.fade_target_g, pal.fade_target_b, pal.fade_now_r, pal.fade_now_g,
                    pal.fade_now_b, pal.fade_speed, pal.find_min})
    w.i32(v);
  w.u8(pal.system_font_ink);
  w.u8(pal.find_col);
  // The translucency table once built for the palette in use; otherwise it
  // is built from the colours below at its first use, as it would have been.
  const bool built = pal.ghost && !pal.ghost_outdated;
  w.flag(built);
  if (built) w.blob(pal.ghost_storage);
  w.raw(pal.cube_heads, sizeof pal.cube_heads);
  w.raw(pal.cube_points, sizeof pal.cube_points);
}

void read_palette(Player& p, StateReader& r) {
  Palette& pal = p.palette;
  r.tag("PALT");
  r.raw(pal.rgb, 768);
  r.raw(pal.dac, 768);
  r.raw(pal.dac4, 768);
  pal.checksum = r.u32();
  pal.adopted_from_file = r.flag();
  pal.forced = r.flag();
  pal.fade_in_wanted = r.flag();
  // Fade levels are what `fade` makes of 0..200 per cent: -64..64.
  for (int32_t* v : {&pal.fade_target_r, &pal.fade_target_g, &pal.fade_target_b, &pal.fade_now_r, &pal.fade_now_g,
                     &pal.fade_now_b})
    *v = r.i32_in(-64, 64, "a fade level");
  pal.fade_speed = r.i32();
  pal.find_min = r.i32();
  pal.system_font_ink = r.u8();
  pal.find_col = r.u8();
  if (r.flag()) {
    if (!pal.ghost) alloc_colour_tables(p);
    r.blob_exact(pal.ghost_storage.data(), pal.ghost_storage.size(), "the translucency table");
    pal.ghost_outdated = false;
  } else {
    pal.ghost_outdated = true;
  }
  r.raw(pal.cube_heads, sizeof pal.cube_heads);
  r.raw(pal.cube_points, sizeof pal.cube_points);
  // The colour searches follow these lists by index.
  // The colour searches walk these lists by index: every index in range,
  // and no colour in two places (which would make a list endless).
  bool listed[256] = {};
  for (int16_t head : pal.cube_heads)
    for (int16_t c = head; c != -1; c = pal.cube_points[c].next) {
      if (c < -1 || c > 255 || listed[c]) StateReader::fail("the colour cube lists are damaged");
      listed[c] = true;
    }
  for (const ColourPoint& pt : pal.cube_points)
    if (pt.next < -1 || pt.next > 255) StateReader::fail("the colour cube lists are damaged");
  set_dac(p);
}

}  // namespace

void write_screen(Player& p, StateWriter& w) {
  write_buffers(p, w);
  write_paint_marks(p, w);
  write_palette(p, w);
}

void read_screen(Player& p, StateReader& r) {
  read_buffers(p, r);
  read_paint_marks(p, r);
  read_palette(p, r);
}

}  // namespace ornqx
