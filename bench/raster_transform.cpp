// Scaled and rotated drawing per output pixel: raster_scaled at 150 % against
// SDL_SoftStretch (8-bit, nearest), raster_rotated at 30 degrees against
// SDL2_gfx's rotozoomSurface (8-bit, no smoothing) and against a plain
// inverse-mapping loop over the same screen (16.16 steps per pixel from the
// rotated sprite's box, colour-key select). Each counts the pixels it
// writes: the scaled rectangle for both stretches, the rotated
// quadrilateral for raster_rotated and the inverse-mapping loop, and the whole
// result surface for rotozoom.
#include <SDL.h>
#include <SDL2_rotozoom.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "ratios.h"
#include "render/raster.h"

namespace ornqx {
namespace {

constexpr int W = 640, H = 480, kSide = 128;

std::vector<uint8_t> disc() {
  std::vector<uint8_t> px(kSide * kSide);
  std::mt19937 rng(3);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int dx = 2 * x - (kSide - 1), dy = 2 * y - (kSide - 1);
      px[y * kSide + x] = dx * dx + dy * dy <= kSide * kSide ? static_cast<uint8_t>(1 + rng() % 254) : 0;
    }
  return px;
}

struct Screen {
  std::vector<uint8_t> px = std::vector<uint8_t>(W * H, 0);
  Raster r;
  Screen() {
    r.surface = px.data(), r.surface_width = W, r.surface_height = H;
    r.clipx0 = 0, r.clipx1 = W, r.clipy0 = 0, r.clipy1 = H;
  }
};

void BM_Escalado150(benchmark::State& state) {
  Screen s;
  const auto g = disc();
  for (auto _ : state) {
    raster_scaled(s.r, g.data(), W / 2, H / 2, kSide, kSide, kSide / 2, kSide / 2, 150, 0);
    benchmark::ClobberMemory();
  }
  const int64_t out = int64_t{s.r.drawn_x1 - s.r.drawn_x0 + 1} * (s.r.drawn_y1 - s.r.drawn_y0 + 1);
  state.counters["items"] = static_cast<double>(out);
}

SDL_Surface* surface8(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  return s;
}

SDL_Surface* disc_surface() {
  SDL_Surface* s = surface8(kSide, kSide);
  const auto g = disc();
  for (int y = 0; y < kSide; ++y)
    std::copy(g.begin() + y * kSide, g.begin() + (y + 1) * kSide, static_cast<uint8_t*>(s->pixels) + y * s->pitch);
  return s;
}

void BM_SdlSoftStretch150(benchmark::State& state) {
  SDL_Surface* src = disc_surface();
  SDL_Surface* dst = surface8(W, H);
  SDL_SetSurfacePalette(src, dst->format->palette);
  const int side = kSide * 3 / 2;
  SDL_Rect to{W / 2 - side / 2, H / 2 - side / 2, side, side};
  for (auto _ : state) {
    SDL_SoftStretch(src, nullptr, dst, &to);
    benchmark::ClobberMemory();
  }
  state.counters["items"] = static_cast<double>(side) * side;
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

// The pixels raster_rotated writes: those of a quadrilateral drawn with a
// graphic that has no transparent pixel.
int64_t rotated_pixels(int32_t angle) {
  Screen s;
  std::vector<uint8_t> solid(kSide * kSide, 1);
  raster_rotated(s.r, solid.data(), W / 2, H / 2, kSide, kSide, kSide / 2, kSide / 2, angle, 100, 0);
  int64_t n = 0;
  for (uint8_t v : s.px) n += v != 0;
  return n;
}

void BM_Rotado30(benchmark::State& state) {
  Screen s;
  const auto g = disc();
  for (auto _ : state) {
    raster_rotated(s.r, g.data(), W / 2, H / 2, kSide, kSide, kSide / 2, kSide / 2, 30000, 100, 0);
    benchmark::ClobberMemory();
  }
  state.counters["items"] = static_cast<double>(rotated_pixels(30000));
}

void BM_SdlRotozoom30(benchmark::State& state) {
  SDL_Surface* src = disc_surface();
  int64_t out = 0;
  for (auto _ : state) {
    SDL_Surface* r = rotozoomSurface(src, 30.0, 1.0, SMOOTHING_OFF);
    out = int64_t{r->w} * r->h;
    SDL_FreeSurface(r);
  }
  state.counters["items"] = static_cast<double>(out);
  SDL_FreeSurface(src);
}

// The plain loop: each destination pixel of the box around the rotated
// sprite maps back into the graphic by two 16.16 increments; pixels that
// land inside it and are not colour 0 are written.
void inverse_map(Screen& s, const uint8_t* px, int32_t x, int32_t y, double degrees) {
  const double a = degrees * 3.14159265358979 / 180;
  const double c = std::cos(a), sn = std::sin(a);
  const int32_t reach = static_cast<int32_t>(std::ceil(kSide * 0.7072));
  const int32_t x0 = std::max(x - reach, 0), x1 = std::min(x + reach, W - 1);
  const int32_t y0 = std::max(y - reach, 0), y1 = std::min(y + reach, H - 1);
  // Graphic point of screen point (x0, y0) and its steps along x and y.
  const auto fix = [](double v) { return static_cast<int32_t>(std::lround(v * 65536)); };
  const int32_t dux = fix(c), dvx = fix(sn), duy = fix(-sn), dvy = fix(c);
  int32_t ur = fix(kSide / 2.0 + (x0 - x) * c - (y0 - y) * sn);
  int32_t vr = fix(kSide / 2.0 + (x0 - x) * sn + (y0 - y) * c);
  for (int32_t row = y0; row <= y1; ++row, ur += duy, vr += dvy) {
    uint8_t* d = s.px.data() + static_cast<size_t>(row) * W;
    int32_t u = ur, v = vr;
    for (int32_t col = x0; col <= x1; ++col, u += dux, v += dvx) {
      const uint32_t iu = static_cast<uint32_t>(u >> 16), iv = static_cast<uint32_t>(v >> 16);
      if (iu < kSide && iv < kSide) {
        const uint8_t p = px[iv * kSide + iu];
        if (p) d[col] = p;
      }
    }
  }
}

void BM_PlainInverseMap30(benchmark::State& state) {
  Screen s;
  const auto g = disc();
  for (auto _ : state) {
    inverse_map(s, g.data(), W / 2, H / 2, 30.0);
    benchmark::ClobberMemory();
  }
  state.counters["items"] = static_cast<double>(rotated_pixels(30000));
}

BENCHMARK(BM_Escalado150);
BENCHMARK(BM_SdlSoftStretch150);
BENCHMARK(BM_Rotado30);
BENCHMARK(BM_SdlRotozoom30);
BENCHMARK(BM_PlainInverseMap30);

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_Escalado150", "BM_SdlSoftStretch150", 1.0}, {"BM_Rotado30", "BM_SdlRotozoom30", 1.0},
                 {"BM_Rotado30", "BM_PlainInverseMap30", 1.0})
