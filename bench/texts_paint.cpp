// The text layer against its floor: 255 texts of 20 characters of the
// system font painted per frame, beside drawing the same 5100 glyph
// rectangles straight with the unscaled rasteriser sp_normal.
#include <benchmark/benchmark.h>

#include <cstring>

#include "graphics/fonts.h"
#include "render/raster.h"
#include "render/texts.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

constexpr int kTexts = 255, kChars = 20;

struct Scene {
  Player p;
  int32_t x[kTexts], y[kTexts];
  char text[kTexts][kChars + 1];
  Scene() {
    p.vm.allocate(0x10000);
    p.vm.process_area_end = 0x10000;
    alloc_screen_buffers(p);
    init_fonts(p);
    system_font(p);
    init_texts(p);
    for (int i = 0; i < kTexts; i++) {
      x[i] = (i * 37) % 190;
      y[i] = (i * 13) % 190;
      for (int k = 0; k < kChars; k++) text[i][k] = static_cast<char>('A' + (i + k) % 58);
      text[i][kChars] = 0;
      const int32_t a = 0x8000 + i * 8;
      std::memcpy(p.vm.memb + static_cast<int64_t>(a) * 4, text[i], kChars + 1);
      write_text(p, 0, 0, x[i], y[i], 0, a);
    }
  }
};

void BM_TextLayer(benchmark::State& state) {
  static Scene s;
  for (auto _ : state) {
    pinta_textos(s.p, 0);
    benchmark::DoNotOptimize(s.p.screen.copia.data());
  }
  state.SetItemsProcessed(state.iterations() * kTexts * kChars);
}
BENCHMARK(BM_TextLayer);

void BM_GlyphsWithSpNormal(benchmark::State& state) {
  static Scene s;
  Raster r;
  r.copia = s.p.screen.copia.data();
  r.vga_an = 320;
  r.vga_al = 200;
  r.clipx1 = 320;
  r.clipy1 = 200;
  const Glyph* g = s.p.fonts.glyphs[0];
  const uint8_t* img = s.p.fonts.fonts[0];
  for (auto _ : state) {
    for (int i = 0; i < kTexts; i++) {
      int32_t x = s.x[i];
      for (int k = 0; k < kChars; k++) {
        const Glyph& gl = g[static_cast<unsigned char>(s.text[i][k])];
        sp_normal(r, img + gl.offset, x, s.y[i] + gl.top, gl.width, gl.height, 0);
        x += gl.width;
      }
    }
    benchmark::DoNotOptimize(r.copia);
  }
  state.SetItemsProcessed(state.iterations() * kTexts * kChars);
}
BENCHMARK(BM_GlyphsWithSpNormal);

}  // namespace
}  // namespace ornqx

BENCHMARK_MAIN();
