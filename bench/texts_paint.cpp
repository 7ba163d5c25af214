// The text layer against its floor: 255 texts of 20 characters of the
// system font painted per frame, beside a plain loop blitting the same 5100
// glyphs (each glyph's rectangle cut at the screen's edges, colour 0
// transparent).

#include <algorithm>
#include <cstring>

#include "graphics/fonts.h"
#include "ratios.h"
#include "render/texts.h"
#include "runtime/player.h"

namespace ornqx {
namespace {

constexpr int kTexts = 255, kChars = 20;

struct Scene {
  Player p;
  int32_t x[kTexts], y[kTexts];
  // One byte more than kChars, for the terminating zero that is copied into the VM along with the
  // text.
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
      // The codes run from 65 to 122 and so are never 0, which would end a text early.
      for (int k = 0; k < kChars; k++) text[i][k] = static_cast<char>('A' + (i + k) % 58);
      text[i][kChars] = 0;
      // The address counts 4-byte words, hence the factor 4 below. Eight words give each text 32
      // bytes for its 21, and the last starts at 0x8000 + 254 * 8 = 34800, inside the 0x10000
      // words allocated.
      const int32_t a = 0x8000 + i * 8;
      std::memcpy(p.vm.memb + static_cast<int64_t>(a) * 4, text[i], kChars + 1);
      write_text(p, 0, 0, x[i], y[i], 0, a);
    }
  }
};

void BM_TextLayer(benchmark::State& state) {
  // Static, so repeated calls of the benchmark function reuse one scene and its setup stays
  // outside the timed loop.
  static Scene s;
  for (auto _ : state) {
    paint_texts(s.p, 0);
    benchmark::DoNotOptimize(s.p.screen.composition.data());
  }
  state.SetItemsProcessed(state.iterations() * kTexts * kChars);
}
BENCHMARK(BM_TextLayer);

void BM_PlainGlyphBlit(benchmark::State& state) {
  static Scene s;
  constexpr int32_t W = 320, H = 200;
  uint8_t* screen = s.p.screen.composition.data();
  const Glyph* g = s.p.fonts.glyphs[0];
  const uint8_t* img = s.p.fonts.fonts[0];
  for (auto _ : state) {
    for (int i = 0; i < kTexts; i++) {
      int32_t x = s.x[i];
      for (int k = 0; k < kChars; k++) {
        const Glyph& gl = g[static_cast<unsigned char>(s.text[i][k])];
        const int32_t y = s.y[i] + gl.top;
        // A glyph 8 wide at x = 315 keeps columns 0 to 4; from x = 320 on, c1 is 0 or less and
        // nothing is drawn.
        const int32_t c0 = std::max(0, -x), c1 = std::min(gl.width, W - x);
        const int32_t r0 = std::max(0, -y), r1 = std::min(gl.height, H - y);
        for (int32_t r = r0; r < r1; ++r) {
          const uint8_t* src = img + gl.offset + r * gl.width;
          uint8_t* dst = screen + (y + r) * W + x;
          for (int32_t c = c0; c < c1; ++c)
            if (src[c]) dst[c] = src[c];
        }
        // The pen advances even when the glyph was cut away entirely.
        x += gl.width;
      }
    }
    benchmark::DoNotOptimize(screen);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTexts * kChars);
}
BENCHMARK(BM_PlainGlyphBlit);

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_TextLayer", "BM_PlainGlyphBlit", 1.0})
