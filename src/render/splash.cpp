#include "render/splash.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ornqx {

namespace {

constexpr int W = kSplashW, H = kSplashH;
constexpr int kHorizon = 128;

uint32_t rgb(int r, int g, int b) {
  return static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 | static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 |
         static_cast<uint32_t>(std::clamp(b, 0, 255));
}

int lerp(int a, int b, int t, int n) { return a + (b - a) * t / n; }

// 5 x 7 glyphs of the letters the splash writes, one row per byte (bit 4 is
// the leftmost column).
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

const Glyph* glyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

void put(uint32_t* out, int x, int y, uint32_t colour) {
  if (x >= 0 && x < W && y >= 0 && y < H) out[y * W + x] = colour;
}

// Writes text with cells of `cell` pixels; `shade` picks the colour of each
// pixel from its row inside the glyph (0..7*cell-1).
template <typename Shade>
void write_text(uint32_t* out, const char* text, int x, int y, int cell, Shade shade) {
  for (const char* c = text; *c; c++, x += 6 * cell) {
    const Glyph* g = glyph(*c);
    if (!g) continue;
    for (int gy = 0; gy < 7; gy++)
      for (int gx = 0; gx < 5; gx++) {
        if (!(g->rows[gy] >> (4 - gx) & 1)) continue;
        for (int py = 0; py < cell; py++)
          for (int px = 0; px < cell; px++) put(out, x + gx * cell + px, y + gy * cell + py, shade(gy * cell + py));
      }
  }
}

int text_width(const char* text, int cell) { return static_cast<int>(std::strlen(text)) * 6 * cell - cell; }

// Sky: deep blue at the top to warm orange at the horizon, with a few
// fixed stars in the upper sky.
void draw_sky(uint32_t* out) {
  for (int y = 0; y < kHorizon; y++) {
    const int t = y, n = kHorizon;
    const uint32_t c = rgb(lerp(12, 250, t * t / n, n), lerp(8, 120, t * t / n, n), lerp(48, 90, t, n));
    for (int x = 0; x < W; x++) out[y * W + x] = c;
  }
  for (int i = 0; i < 60; i++) {
    const int x = (i * 97 + 13) % W, y = (i * 53 + 7) % 60;
    put(out, x, y, rgb(200, 200, 230));
  }
}

constexpr int kSunX = W / 2, kSunY = kHorizon - 2, kSunRadius = 34;

// The sun: a disc above the horizon, its lower half cut by widening bands.
void draw_sun(uint32_t* out) {
  const int cx = kSunX, cy = kSunY, radius = kSunRadius;
  for (int y = cy - radius; y < kHorizon; y++)
    for (int x = cx - radius; x <= cx + radius; x++) {
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy > radius * radius) continue;
      if (y > cy - 24) {
        const int band = (y - (cy - 24)) / 6, phase = (y - (cy - 24)) % 6;
        if (phase < 1 + band / 2) continue;
      }
      const int t = y - (cy - radius);
      put(out, x, y, rgb(255, lerp(235, 90, t, 2 * radius), lerp(120, 40, t, 2 * radius)));
    }
}

// The floor: dark purple with a perspective grid in cyan.
void draw_floor(uint32_t* out) {
  const int cx = kSunX;
  for (int y = kHorizon; y < H; y++) {
    const int t = y - kHorizon, n = H - kHorizon;
    const uint32_t ground = rgb(lerp(40, 20, t, n), lerp(8, 4, t, n), lerp(60, 40, t, n));
    for (int x = 0; x < W; x++) out[y * W + x] = ground;
    // Horizontal lines get further apart towards the viewer.
    const double depth = 600.0 / (t + 4);
    const double next = 600.0 / (t + 5);
    if (std::floor(depth / 12) != std::floor(next / 12) || t == 0) {
      const uint32_t line = rgb(lerp(255, 60, std::min(t, 20), 20), lerp(120, 230, std::min(t, 20), 20), 255);
      for (int x = 0; x < W; x++) out[y * W + x] = line;
    }
    // Lines that run to the vanishing point at the horizon's centre, drawn
    // without gaps where they are nearly flat.
    for (int k = -12; k <= 12; k++) {
      const int xa = cx + k * 28 * t / n, xb = cx + k * 28 * (t + 1) / n;
      for (int x = std::min(xa, xb); x <= std::max(xa, xb); x++) put(out, x, y, rgb(90, 230, 255));
    }
  }
}

// The name, with a dark shadow, shaded from gold to white, and the version.
void draw_title(uint32_t* out) {
  const char* name = "ORNQX";
  const int cell = 7, tw = text_width(name, cell), tx = (W - tw) / 2, ty = 22;
  write_text(out, name, tx + 3, ty + 3, cell, [](int) { return rgb(30, 10, 40); });
  write_text(out, name, tx, ty, cell, [](int row) { return rgb(255, lerp(255, 180, row, 49), lerp(230, 40, row, 49)); });
  const char* version = "3.01";
  const int vcell = 2, vw = text_width(version, vcell);
  const int vx = (W - vw) / 2, vy = ty + 7 * cell + 5;
  write_text(out, version, vx + 1, vy + 1, vcell, [](int) { return rgb(30, 10, 40); });
  write_text(out, version, vx, vy, vcell, [](int) { return rgb(255, 250, 240); });
}

}  // namespace

void draw_splash(uint32_t* out) {
  draw_sky(out);
  draw_sun(out);
  draw_floor(out);
  draw_title(out);
}

}  // namespace ornqx
