// Scaled and rotated drawing per output pixel: raster_scaled at 150 % against
// SDL_SoftStretch (8-bit, nearest), raster_rotated at 30 degrees against
// SDL2_gfx's rotozoomSurface (8-bit, no smoothing). Each counts the pixels
// it writes: the scaled rectangle for both stretches, the rotated
// quadrilateral for raster_rotated and the whole result surface for rotozoom.
#include <SDL.h>
#include <SDL2_rotozoom.h>

#include <random>
#include <vector>

#include "raster_report.h"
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

BENCHMARK(BM_Escalado150);
BENCHMARK(BM_SdlSoftStretch150);
BENCHMARK(BM_Rotado30);
BENCHMARK(BM_SdlRotozoom30);

}  // namespace
}  // namespace ornqx

int main(int argc, char** argv) {
  return ornqx::bench::run_with_ratios(argc, argv,
                                       {{"BM_Escalado150", "BM_SdlSoftStretch150", 1.0},
                                        {"BM_Rotado30", "BM_SdlRotozoom30", 1.0}});
}
