/*
 * Keeps a short scrollback and an input line, and paints both over a copy of a picture. add_output
 * collects bytes into whole lines, edit turns key and text events into a submitted command and
 * echoes it through add_output, and draw reads that state without changing it. Text is painted in
 * two palette entries chosen by brightness, so it stays legible under whatever palette the game
 * has set.
 */
#include "debug/overlay.h"

#include <algorithm>

#include "code_page.h"
#include "graphics/data/system_font.h"

namespace ornqx {

namespace {

constexpr int kGlyphW = kSystemFontGlyphWidth, kGlyphH = kSystemFontGlyphHeight;
constexpr uint8_t kEnterText = 13, kBackspaceText = 8;

// The darkest and brightest colours of the palette: the box and its text.
void pick_colours(const uint8_t* palette6, uint8_t& dark, uint8_t& bright) {
  // The start values lie outside any possible sum, so entry 0 sets both. On a tie the lower index
  // stays.
  int low = 1 << 30, high = -1;
  for (int i = 0; i < 256; i++) {
    const int sum = palette6[3 * i] + palette6[3 * i + 1] + palette6[3 * i + 2];
    if (sum < low) low = sum, dark = static_cast<uint8_t>(i);
    if (sum > high) high = sum, bright = static_cast<uint8_t>(i);
  }
}

void draw_text(std::vector<uint8_t>& px, int w, int h, int x0, int y0, std::string_view text, uint8_t ink) {
  for (size_t i = 0; i < text.size(); i++) {
    const int gx = x0 + static_cast<int>(i) * kGlyphW;
    // A glyph that would cross the right edge ends the text; rows outside the picture are skipped
    // one by one.
    if (gx + kGlyphW > w) return;
    const unsigned c = static_cast<unsigned char>(text[i]);
    for (int y = 0; y < kGlyphH && y0 + y < h; y++)
      for (int x = 0; x < kGlyphW; x++) {
        // Glyphs are packed as one run of bits with no padding between rows, highest bit first.
        // With 6 x 8 glyphs, 'A' (65) starts at bit 65 * 48 = 3120; its row 1, column 2 is bit
        // 3128, the top bit of byte 391.
        const unsigned bit = c * kGlyphW * kGlyphH + static_cast<unsigned>(y * kGlyphW + x);
        if (y0 + y >= 0 && (system_font_bitmap[bit >> 3] >> (7 - (bit & 7)) & 1))
          px[static_cast<size_t>(y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(gx + x)] = ink;
      }
  }
}

}  // namespace

// Conversion waits for the line end, so a UTF-8 character split between two calls is whole by
// then.
void Overlay::add_output(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      // The console speaks UTF-8; the font's glyphs are the code page's.
      lines_.push_back(cp437::from_utf8(partial_));
      partial_.clear();
      if (lines_.size() > kKeptLines) lines_.pop_front();
    } else if (c != '\r') {
      partial_ += c;
    }
  }
}

// Only printable ASCII is accepted, so one byte is one character and backspace can drop just the
// last byte. An empty line is submitted too.
bool Overlay::edit(const InputEvent& ev, std::string& submitted) {
  if (ev.kind == EventKind::key_down && ev.key == Key::backspace && !typing_.empty()) typing_.pop_back();
  if (ev.kind == EventKind::key_down && (ev.key == Key::enter || ev.key == Key::kp_enter)) {
    submitted = typing_;
    add_output("> " + typing_ + "\n");
    typing_.clear();
    return true;
  }
  if (ev.kind == EventKind::text && ev.text >= 32 && ev.text < 127 && ev.text != kEnterText && ev.text != kBackspaceText)
    typing_ += static_cast<char>(ev.text);
  return false;
}

void Overlay::draw(const Picture& picture, std::vector<uint8_t>& out) const {
  const int w = picture.w, h = picture.h;
  out.assign(picture.pixels.begin(), picture.pixels.end());
  if (w < kGlyphW || h < kGlyphH || out.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return;
  uint8_t dark = 0, bright = 15;
  pick_colours(picture.palette6, dark, bright);
  // The lower part of the screen, at most 16 rows of text.
  const int rows = std::min(16, std::max(2, h / kGlyphH * 3 / 5));
  // A 320 x 200 picture has 25 text rows; three fifths are 15, so the box starts at y = 200 - 120
  // = 80.
  const int top = h - rows * kGlyphH;
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(top) * w, out.end(), dark);
  const int columns = w / kGlyphW;
  const auto fit = [&](const std::string& s) {
    return s.size() <= static_cast<size_t>(columns) ? s : s.substr(0, static_cast<size_t>(columns));
  };
  // The bottom row is kept for the input line: 15 rows show 14 lines of output, and with 64 kept
  // lines the first shown is number 50.
  const int shown = rows - 1;
  const size_t first = lines_.size() > static_cast<size_t>(shown) ? lines_.size() - static_cast<size_t>(shown) : 0;
  int y = top;
  for (size_t i = first; i < lines_.size(); i++, y += kGlyphH) draw_text(out, w, h, 0, y, fit(lines_[i]), bright);
  std::string input = "> " + typing_ + "_";
  // Keeps the end of a long input, where the cursor is, while fit keeps the start of output lines.
  if (input.size() > static_cast<size_t>(columns)) input = input.substr(input.size() - static_cast<size_t>(columns));
  draw_text(out, w, h, 0, h - kGlyphH, input, bright);
}

}  // namespace ornqx
