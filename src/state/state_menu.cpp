// The slot menu: a small box over the picture on screen listing the slots
// (the frame each state was taken at, or "empty"), where the player picks
// the current slot and saves or loads it. It is drawn into a copy of the
// picture presented, never into the game's screen, and while it is open
// the game stands still: its clock is set back to where it was when the
// menu closes, and the keys pressed in the menu never reach it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/data/system_font.h"
#include "runtime/player.h"
#include "state/save_slots.h"
#include "state/state.h"

namespace ornqx {

namespace {

constexpr int kGlyphW = 6, kGlyphH = 8, kLineH = 10, kMargin = 6, kColumns = 30;
constexpr uint32_t kMenuPollMs = 15;

uint8_t nearest_colour(const uint8_t* palette6, int r, int g, int b) {
  int best = 1 << 30;
  uint8_t found = 0;
  for (int c = 0; c < 256; c++) {
    const int dr = palette6[c * 3] - r, dg = palette6[c * 3 + 1] - g, db = palette6[c * 3 + 2] - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) best = d, found = static_cast<uint8_t>(c);
  }
  return found;
}

void fill(uint8_t* px, int w, int h, int x0, int y0, int bw, int bh, uint8_t c) {
  for (int y = std::max(0, y0); y < std::min(h, y0 + bh); y++)
    for (int x = std::max(0, x0); x < std::min(w, x0 + bw); x++) px[static_cast<size_t>(y) * w + x] = c;
}

// Text in the system font's glyphs, clipped to the picture.
void text(uint8_t* px, int w, int h, int x0, int y0, const char* s, uint8_t ink) {
  for (; *s; s++, x0 += kGlyphW) {
    const int c = static_cast<uint8_t>(*s);
    for (int y = 0; y < kGlyphH; y++)
      for (int x = 0; x < kGlyphW; x++) {
        const int i = c * kGlyphW * kGlyphH + y * kGlyphW + x;
        const int sx = x0 + x, sy = y0 + y;
        if ((system_font_bitmap[i >> 3] >> (7 - (i & 7)) & 1) && sx >= 0 && sy >= 0 && sx < w && sy < h)
          px[static_cast<size_t>(sy) * w + sx] = ink;
      }
  }
}

// What a slot holds, in a few words.
std::string slot_line(const Player& p, int slot) {
  char line[64];
  std::snprintf(line, sizeof line, "%d  empty", slot);
  const std::string path = slot_state_path(p, slot);
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return line;
  uint8_t head[64];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  StateHeader h;
  std::string error;
  if (!read_state_header({head, n}, h, error))
    std::snprintf(line, sizeof line, "%d  not a state", slot);
  else if (h.version != kStateFormatVersion || h.image_checksum != image_checksum(p))
    std::snprintf(line, sizeof line, "%d  of another game or player", slot);
  else
    std::snprintf(line, sizeof line, "%d  frame %llu", slot, static_cast<unsigned long long>(h.frame));
  return line;
}

enum class Choice { stay, close, save, load };

Choice on_key(Key key, int& selected) {
  switch (key) {
    case Key::up: selected = selected > 1 ? selected - 1 : kStateSlots; return Choice::stay;
    case Key::down: selected = selected < kStateSlots ? selected + 1 : 1; return Choice::stay;
    case Key::enter: case Key::escape: return Choice::close;
    case Key::f5: return Choice::save;
    case Key::f9: return Choice::load;
    default: break;
  }
  const int digit = pc_scan_code(key) - 1;  // digits 1..9 have scan codes 2..10
  if (digit >= 1 && digit <= kStateSlots) selected = digit;
  return Choice::stay;
}

}  // namespace

void draw_slot_menu(Player& p, int selected, uint8_t* px, int w, int h, const uint8_t* palette6) {
  const uint8_t ink = nearest_colour(palette6, 63, 63, 63), paper = nearest_colour(palette6, 0, 0, 0);
  const int bw = kColumns * kGlyphW + 2 * kMargin, bh = (kStateSlots + 3) * kLineH + 2 * kMargin;
  const int x0 = (w - bw) / 2, y0 = (h - bh) / 2;
  fill(px, w, h, x0 - 1, y0 - 1, bw + 2, bh + 2, ink);
  fill(px, w, h, x0, y0, bw, bh, paper);
  int y = y0 + kMargin;
  text(px, w, h, x0 + kMargin, y, "SAVE STATES", ink);
  for (int slot = 1; slot <= kStateSlots; slot++) {
    y += kLineH;
    const bool chosen = slot == selected;
    if (chosen) fill(px, w, h, x0 + kMargin - 2, y - 1, bw - 2 * kMargin + 4, kLineH, ink);
    text(px, w, h, x0 + kMargin, y, slot_line(p, slot).c_str(), chosen ? paper : ink);
  }
  y += kLineH * 2;
  text(px, w, h, x0 + kMargin, y, "F5 save  F9 load  Enter/Esc", ink);
}

void run_slot_menu(Player& p) {
  Platform* pf = p.platform.get();
  if (!pf || pf->headless() || !pf->has_screen()) return;
  const uint32_t ticks = pf->ticks();
  const Picture& shown = pf->last_picture();
  const std::vector<uint8_t> picture = shown.pixels;
  uint8_t palette[768];
  std::memcpy(palette, shown.palette6, sizeof palette);
  const int w = shown.w, h = shown.h;
  SaveStates& s = p.states;
  int selected = s.slot;
  Choice choice = Choice::stay;
  while (choice == Choice::stay) {
    s.overlay = picture;
    draw_slot_menu(p, selected, s.overlay.data(), w, h, palette);
    pf->present(s.overlay.data(), w, h, palette);
    pf->sleep(kMenuPollMs);
    for (InputEvent ev; choice == Choice::stay && pf->poll_event(ev);) {
      if (ev.kind == EventKind::key_down && !ev.repeat) choice = on_key(ev.key, selected);
      // Releases reach the game, so that no key stays held for it.
      if (ev.kind == EventKind::key_up) handle_event(p, ev);
      if (ev.kind == EventKind::quit) {
        p.start.alt_x = true;
        choice = Choice::close;
      }
    }
  }
  pf->present(picture.data(), w, h, palette);
  pf->resume_clock_at(ticks);
  s.slot = selected;
  if (choice == Choice::save) save_slot_saying(p, selected);
  if (choice == Choice::load) load_slot_saying(p, selected);
}

}  // namespace ornqx
