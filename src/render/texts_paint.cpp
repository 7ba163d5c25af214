// Painting the text layer: each text in use is measured, placed by its
// alignment and drawn glyph by glyph into the screen buffer, clipped to
// the whole screen (never to a region).
#include <algorithm>
#include <cstdint>

#include "render/screen.h"
#include "render/texts.h"
#include "runtime/builtin.h"

namespace ornqx {

namespace {

// The surface a text is painted on.
struct TextTarget {
  uint8_t* pixels;        // the composition buffer
  int32_t width, height;  // the screen's size
};

// One glyph wholly inside the screen.
inline void draw_glyph(const TextTarget& s, const uint8_t* src, int64_t x, int64_t y, int32_t w,
                 int32_t h) {
  uint8_t* d = s.pixels + y * s.width + x;
  for (int32_t r = 0; r < h; r++, d += s.width, src += w) {
    for (int32_t k = 0; k < w; k++) {
      if (src[k]) d[k] = src[k];
    }
  }
}

// One glyph clipped to the screen on all four sides.
void draw_glyph_clipped(const TextTarget& s, const uint8_t* src, int64_t x, int64_t y, int32_t w, int32_t h) {
  int64_t k0 = x < 0 ? -x : 0, r0 = y < 0 ? -y : 0;
  int64_t k1 = x + w > s.width ? s.width - x : w, r1 = y + h > s.height ? s.height - y : h;
  if (k0 >= k1 || r0 >= r1) return;
  for (int64_t r = r0; r < r1; r++) {
    const uint8_t* sr = src + r * w;
    uint8_t* d = s.pixels + (y + r) * s.width + x;
    for (int64_t k = k0; k < k1; k++) {
      if (sr[k]) d[k] = sr[k];
    }
  }
}

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Decimal digits of v, a negative value as "-" and the digits of |v|.
std::string_view format_int(int32_t v, char (&buf)[16]) {
  int64_t a = v < 0 ? -static_cast<int64_t>(v) : v;
  char* end = buf + sizeof buf;
  char* s = end;
  do {
    *--s = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a);
  if (v < 0) *--s = '-';
  return std::string_view(s, static_cast<size_t>(end - s));
}

// What entry t shows: the demo notice, a string, or the decimal value of
// an integer variable (nothing when the variable is outside mem).
std::string_view entry_text(Player& p, const TextEntry& t, int index, char (&scratch)[2],
                            char (&digits)[16]) {
  if (index == kDemoText) return demo_notice_text(p);
  if (t.kind == 0) return text_arg(p, t.address, scratch);
  if (p.vm.valid_word(t.address)) return format_int(p.vm.mem[t.address], digits);
  return {};
}

// Draws the glyphs of `text` of font n from (x, y); the row is H pixels
// high. A row wholly on the screen only clips glyphs at its left and right
// ends; one partly off the top or bottom clips every glyph.
void draw_text_row(const TextTarget& s, const Fonts& f, int n, std::string_view text, int64_t x,
                   int64_t y, int64_t H) {
  const Glyph* g = f.glyphs[n];
  const uint8_t* image = f.fonts[n];
  const int32_t space = f.f_i[n].space_width;
  if (y >= 0 && y + H <= s.height) {
    for (unsigned char c : text) {
      const Glyph& gl = g[c];
      if (gl.width == 0) {
        x += space;
        continue;
      }
      if (x + gl.width > 0) {
        if (x < 0) {
          draw_glyph_clipped(s, image + gl.offset, x, y + gl.top, gl.width, gl.height);
        } else if (x + gl.width <= s.width) {
          draw_glyph(s, image + gl.offset, x, y + gl.top, gl.width, gl.height);
        } else {
          if (x < s.width) draw_glyph_clipped(s, image + gl.offset, x, y + gl.top, gl.width, gl.height);
          break;
        }
      }
      x += gl.width;
    }
  } else {
    for (unsigned char c : text) {
      const Glyph& gl = g[c];
      if (gl.width == 0) {
        x += space;
        continue;
      }
      if (x >= s.width) break;
      if (x + gl.width > 0) draw_glyph_clipped(s, image + gl.offset, x, y + gl.top, gl.width, gl.height);
      x += gl.width;
    }
  }
}

void paint_entry(Player& p, TextEntry& t, int index, const TextTarget& s) {
  char scratch[2];
  char digits[16];
  const std::string_view text = entry_text(p, t, index, scratch, digits);

  t.box_w = 0;
  const int n = font_slot_of(p.fonts, t.font);
  if (n < 0) return;
  adapt_font_to_palette(p, n);
  Fonts& f = p.fonts;
  f.fnt = f.glyphs[n];

  const int64_t W = text_width(f, n, text);
  const int64_t H = f.f_i[n].max_height;
  int64_t x = t.x, y = t.y;
  switch (t.alignment % 3) {
    case 1: x -= W >> 1; break;
    case 2: x -= W; break;
  }
  switch (t.alignment / 3) {
    case 1: y -= H >> 1; break;
    case 2: y -= H; break;
  }
  if (y >= s.height || y + H <= 0) return;
  t.box_x = clamp32(x);
  t.box_y = clamp32(y);
  t.box_w = clamp32(W);
  t.box_h = clamp32(H);
  draw_text_row(s, f, n, text, x, y, H);
}

}  // namespace

void paint_texts(Player& p, int first) {
  TextTarget s{p.screen.composition.data(), p.screen.width, p.screen.height};
  if (p.screen.composition.size() < static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) return;
  if (first == kDemoText) {
    if (!p.start.demo) return;
    // The notice stays centred on whatever screen mode is open.
    setup_demo_text(p);
    TextEntry& t = p.texts.entries[kDemoText];
    // It blinks: 64 hundredths shown, 64 hidden.
    if (t.in_use() && !(p.timing.clock & 64)) paint_entry(p, t, kDemoText, s);
    return;
  }
  if (!texts_in_use(p)) return;
  // The temporary strings start empty for the texts painted now.
  for (int i = 0; i < 4; i++) {
    const int64_t b = int64_t{p.vm.temp_string(i)} * 4;
    if (p.vm.valid_byte(b)) p.vm.memb[b] = 0;
  }
  if (first < 0) first = 0;
  for (int i = first; i < kDemoText; i++) {
    TextEntry& t = p.texts.entries[i];
    if (t.in_use()) paint_entry(p, t, i, s);
  }
}

void mark_text_boxes(Player& p, bool include_256) {
  const int last = include_256 ? kDemoText : kDemoText - 1;
  for (int i = 0; i <= last; i++) {
    const TextEntry& t = p.texts.entries[i];
    if (t.in_use() && t.box_w != 0) mark_dirty(p, t.box_x, t.box_y, t.box_w, t.box_h);
  }
}

}  // namespace ornqx
