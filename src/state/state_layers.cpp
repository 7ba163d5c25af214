// The layers' part of a save state: the text table (fonts kept as slot
// numbers), the drawings, the scroll windows with their plane caches, and
// the mode 7 windows.
#include <algorithm>

#include "runtime/player.h"
#include "state/state_parts.h"

namespace ornqx {

namespace {

// A text written with a font that has since been unloaded: in use, but
// matching no font (the painter skips it). Its font is this byte.
const uint8_t kUnloadedFont = 0;
constexpr int32_t kFreeEntry = -1, kStaleFont = -2;
// Far beyond any plane a program can place, and far from overflow.
constexpr int64_t kMaxPlanePosition = int64_t{1} << 40;

bool rect_on_screen(const Player& p, int32_t x, int32_t y, int32_t w, int32_t h) {
  return x >= 0 && y >= 0 && w >= 1 && h >= 1 && int64_t{x} + w <= p.screen.width && int64_t{y} + h <= p.screen.height;
}

void write_texts(Player& p, StateWriter& w) {
  w.tag("TEXT");
  for (const TextEntry& t : p.texts.entries) {
    int32_t font = kFreeEntry;
    if (t.in_use()) {
      const int slot = font_slot_of(p.fonts, t.font);
      font = slot >= 0 ? slot : kStaleFont;
    }
    w.i32(font);
    for (int32_t v : {t.kind, t.x, t.y, t.address, t.alignment, t.box_x, t.box_y, t.box_w, t.box_h}) w.i32(v);
  }
}

void read_texts(Player& p, StateReader& r) {
  r.tag("TEXT");
  for (TextEntry& t : p.texts.entries) {
    const int32_t font = r.i32_in(kStaleFont, kFontSlots - 1, "a text's font");
    if (font >= 0 && !p.fonts.fonts[font]) StateReader::fail("a text's font is not loaded");
    t.font = font == kFreeEntry ? nullptr : font == kStaleFont ? &kUnloadedFont : p.fonts.fonts[font];
    for (int32_t* v : {&t.kind, &t.x, &t.y, &t.address, &t.alignment, &t.box_x, &t.box_y, &t.box_w, &t.box_h})
      *v = r.i32();
    if (t.kind != 0 && t.kind != 1) StateReader::fail("a text is of no known kind");
  }
}

void write_drawings(Player& p, StateWriter& w) {
  Drawings& d = p.drawings;
  w.tag("DRAW");
  w.u64(static_cast<uint64_t>(d.end));
  w.raw(d.drawing, sizeof(Drawing) * static_cast<size_t>(d.end));
  for (int32_t v : {d.painted_x0, d.painted_y0, d.painted_x1, d.painted_y1}) w.i32(v);
}

void read_drawings(Player& p, StateReader& r) {
  Drawings& d = p.drawings;
  r.tag("DRAW");
  const size_t n = r.count(kDrawingSlots, "drawings");
  std::fill(std::begin(d.drawing), std::end(d.drawing), Drawing{});
  r.raw(d.drawing, sizeof(Drawing) * n);
  // The table's counters follow from its slots, as the table keeps them.
  d.used = d.end = 0;
  d.first_free = -1;
  for (int k = 0; k < kDrawingSlots; k++) {
    const Drawing& s = d.drawing[k];
    if (s.type == shape::none) {
      if (d.first_free < 0) d.first_free = k;
      continue;
    }
    // What `draw` and `move_draw` keep: a bad shape, colour, opacity or
    // region frees the slot.
    if (s.type < shape::line || s.type > shape::filled_ellipse || static_cast<uint32_t>(s.colour) > 255 ||
        static_cast<uint32_t>(s.opacity) > 15 || static_cast<uint32_t>(s.region) >= kRegions)
      StateReader::fail("a drawing is not one a program can make");
    d.used++;
    d.end = k + 1;
  }
  if (d.first_free < 0) d.first_free = kDrawingSlots - 1;
  for (int32_t* v : {&d.painted_x0, &d.painted_y0, &d.painted_x1, &d.painted_y1}) *v = r.i32();
}

void write_scrolls(Player& p, StateWriter& w) {
  w.tag("SCRL");
  for (const ScrollWindow& s : p.scrolls.windows) {
    for (int32_t v : {s.type, s.x, s.y, s.width, s.height, s.flags}) w.i32(v);
    for (int k = 0; k < s.type; k++) {
      const ScrollPlane& pl = s.plane[k];
      for (int32_t v : {pl.file, pl.code, pl.graphic_width, pl.graphic_height, pl.cache_x, pl.cache_y}) w.i32(v);
      w.flag(pl.wrap_x);
      w.flag(pl.wrap_y);
      w.i64(pl.x);
      w.i64(pl.y);
      w.blob(pl.cache);
    }
  }
}

void read_scrolls(Player& p, StateReader& r) {
  r.tag("SCRL");
  for (ScrollWindow& s : p.scrolls.windows) {
    s.type = r.i32_in(0, 2, "a scroll window's kind");
    for (int32_t* v : {&s.x, &s.y, &s.width, &s.height, &s.flags}) *v = r.i32();
    if (s.type != 0 && !rect_on_screen(p, s.x, s.y, s.width, s.height))
      StateReader::fail("a scroll window lies outside the screen");
    for (int k = 0; k < 2; k++) {
      ScrollPlane& pl = s.plane[k];
      if (k >= s.type) {
        pl = ScrollPlane{};
        continue;
      }
      for (int32_t* v : {&pl.file, &pl.code}) *v = r.i32();
      pl.graphic_width = r.i32_in(1, kMaxGraphicSide, "a scroll plane's width");
      pl.graphic_height = r.i32_in(1, kMaxGraphicSide, "a scroll plane's height");
      // The cache is addressed circularly from its cursor.
      pl.cache_x = r.i32_in(0, s.width - 1, "a scroll cache's cursor");
      pl.cache_y = r.i32_in(0, s.height - 1, "a scroll cache's cursor");
      pl.wrap_x = r.flag();
      pl.wrap_y = r.flag();
      pl.x = r.ranged(r.i64(), -kMaxPlanePosition, kMaxPlanePosition, "a scroll plane's position");
      pl.y = r.ranged(r.i64(), -kMaxPlanePosition, kMaxPlanePosition, "a scroll plane's position");
      pl.cache = r.blob(static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height), "a scroll cache");
      if (pl.cache.size() != static_cast<size_t>(s.width) * static_cast<size_t>(s.height))
        StateReader::fail("a scroll cache does not match its window");
    }
  }
}

void write_mode7(Player& p, StateWriter& w) {
  w.tag("MOD7");
  for (const Mode7Window& m : p.mode7.windows) {
    w.flag(m.on);
    for (int32_t v : {m.x, m.y, m.width, m.height, m.file, m.floor_code, m.outside_code}) w.i32(v);
  }
}

void read_mode7(Player& p, StateReader& r) {
  r.tag("MOD7");
  for (Mode7Window& m : p.mode7.windows) {
    m.on = r.flag();
    for (int32_t* v : {&m.x, &m.y, &m.width, &m.height, &m.file, &m.floor_code, &m.outside_code}) *v = r.i32();
    if (m.on && !rect_on_screen(p, m.x, m.y, m.width, m.height))
      StateReader::fail("a mode 7 window lies outside the screen");
  }
}

}  // namespace

void write_layers(Player& p, StateWriter& w) {
  write_texts(p, w);
  write_drawings(p, w);
  write_scrolls(p, w);
  write_mode7(p, w);
}

void read_layers(Player& p, StateReader& r) {
  read_texts(p, r);
  read_drawings(p, r);
  read_scrolls(p, r);
  read_mode7(p, r);
  // Path finding keeps nothing between calls but its map, taken anew by each.
  p.pathfind.map = nullptr;
}

}  // namespace ornqx
