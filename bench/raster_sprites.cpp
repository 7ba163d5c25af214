// Painting 1000 screen processes with 32 x 32 graphics (a quarter of them
// mirrored) on a 640 x 480 screen, depth ordering included, against SDL's
// blit of the same sprites into an 8-bit surface with a colour key, with
// and without RLE acceleration. Once with a solid disc, once with a noisy
// sprite (half its pixels transparent at random).
#include <SDL.h>

#include <algorithm>
#include <random>

#include "ratios.h"
#include "runtime/block_copies.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

constexpr int W = 640, H = 480, kSprites = 1000, kSide = 32, kBlockWords = 64;
constexpr int32_t kFirstBlock = 20001;

std::vector<uint8_t> sprite(bool noisy) {
  std::vector<uint8_t> px(kSide * kSide);
  std::mt19937 rng(7);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int dx = 2 * x - (kSide - 1), dy = 2 * y - (kSide - 1);
      const bool in_disc = dx * dx + dy * dy <= kSide * kSide;
      const uint8_t colour = static_cast<uint8_t>(1 + (rng() % 254));
      px[y * kSide + x] = noisy ? ((rng() & 1) ? colour : 0) : (in_disc ? colour : 0);
    }
  return px;
}

struct Place {
  int32_t x, y, z;
  bool mirrored;
};

std::vector<Place> places() {
  std::mt19937 rng(99);
  std::vector<Place> v;
  for (int i = 0; i < kSprites; ++i)
    v.push_back({static_cast<int32_t>(rng() % (W - kSide)) + kSide / 2,
                 static_cast<int32_t>(rng() % (H - kSide)) + kSide / 2, static_cast<int32_t>(rng() % 64),
                 i % 4 == 0});
  return v;
}

struct Scene {
  Player p;
  explicit Scene(bool noisy) {
    p.vm.allocate(kFirstBlock + kSprites * kBlockWords + 1000);
    p.vm.block_words = kBlockWords;
    p.vm.first_block = kFirstBlock;
    p.vm.last_block = kFirstBlock + (kSprites - 1) * kBlockWords;
    p.screen.width = W, p.screen.height = H;
    alloc_screen_buffers(p);
    for (Region& r : p.screen.region) r = {0, W, 0, H};
    alloc_colour_tables(p);
    init_graphic_store(p);
    uint8_t* rec = nullptr;
    const int32_t code = new_runtime_graphic(p, kSide, kSide, 0, &rec);
    const auto px = sprite(noisy);
    std::copy(px.begin(), px.end(), grec::pixels(rec));
    int32_t* mem = p.vm.mem;
    mem[global::mouse + global::mouse_field::z] = -1000;
    mem[global::text_depth] = -1000;
    mem[global::drawing_depth] = -1000;
    const auto pl = places();
    for (int i = 0; i < kSprites; ++i) {
      int32_t* b = mem + kFirstBlock + i * kBlockWords;
      b[slot::status] = status::alive;
      b[slot::graph] = code;
      b[slot::x] = pl[i].x, b[slot::y] = pl[i].y, b[slot::z] = pl[i].z;
      b[slot::flags] = pl[i].mirrored ? 1 : 0;
      b[slot::size] = 100;
      b[slot::box_x1] = -1;
    }
    // The blocks were written directly, not by a program's stores: the
    // player's copies of the slots its walks read are made from them.
    init_block_copies(p);
  }
  // The screen layer of a frame; the passes settle the marks themselves.
  void frame() { paint_passes(p); }
  // Pixels of the screen that are not the background's colour 0.
  size_t painted_pixels() const {
    return static_cast<size_t>(std::count_if(p.screen.composition.begin(), p.screen.composition.end(),
                                             [](uint8_t c) { return c != 0; }));
  }
};

void BM_Paint1000(benchmark::State& state, bool noisy) {
  Scene s(noisy);
  // A scene that paints nothing would measure nothing.
  s.frame();
  if (s.painted_pixels() < static_cast<size_t>(W) * H / 4) {
    state.SkipWithError("the sprites were not painted");
    return;
  }
  for (auto _ : state) {
    s.frame();
    benchmark::ClobberMemory();
  }
}

SDL_Surface* surface8(int w, int h, SDL_Palette* palette) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetSurfacePalette(s, palette);
  return s;
}

void BM_SdlBlit1000(benchmark::State& state, bool noisy, bool rle) {
  SDL_Palette* palette = SDL_AllocPalette(256);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7), 255};
  SDL_SetPaletteColors(palette, colours, 0, 256);
  SDL_Surface* dst = surface8(W, H, palette);
  // SDL has no mirrored blit: the mirrored quarter uses a mirrored copy.
  SDL_Surface* spr[2] = {surface8(kSide, kSide, palette), surface8(kSide, kSide, palette)};
  const auto px = sprite(noisy);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      static_cast<uint8_t*>(spr[0]->pixels)[y * spr[0]->pitch + x] = px[y * kSide + x];
      static_cast<uint8_t*>(spr[1]->pixels)[y * spr[1]->pitch + x] = px[y * kSide + kSide - 1 - x];
    }
  for (SDL_Surface* s : spr) {
    SDL_SetColorKey(s, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(s, rle ? 1 : 0);
  }
  const auto pl = places();
  for (auto _ : state) {
    for (const Place& q : pl) {
      SDL_Rect r{q.x - kSide / 2, q.y - kSide / 2, kSide, kSide};
      SDL_BlitSurface(spr[q.mirrored], nullptr, dst, &r);
    }
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(spr[0]);
  SDL_FreeSurface(spr[1]);
  SDL_FreeSurface(dst);
  SDL_FreePalette(palette);
}

BENCHMARK_CAPTURE(BM_Paint1000, solid, false);
BENCHMARK_CAPTURE(BM_SdlBlit1000, solid_colorkey, false, false);
BENCHMARK_CAPTURE(BM_SdlBlit1000, solid_rle, false, true);
BENCHMARK_CAPTURE(BM_Paint1000, noisy, true);
BENCHMARK_CAPTURE(BM_SdlBlit1000, noisy_colorkey, true, false);
BENCHMARK_CAPTURE(BM_SdlBlit1000, noisy_rle, true, true);

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_Paint1000/solid", "BM_SdlBlit1000/solid_rle", 1.0},
                 {"BM_Paint1000/noisy", "BM_SdlBlit1000/noisy_colorkey", 0.5})
