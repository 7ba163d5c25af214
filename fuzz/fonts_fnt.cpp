// Fuzzes the font loader and everything that reads a loaded font: the text
// layer at the screen's edges and centre, text graphics, and the colour
// remapping of a forced palette.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/fonts.h"
#include "graphics/save.h"
#include "graphics/store.h"
#include "render/texts.h"
#include "runtime/player.h"

namespace {

ornqx::Player& player() {
  static ornqx::Player* p = [] {
    auto* q = new ornqx::Player;
    q->vm.allocate(0x4000);
    q->vm.process_area_end = 0x4000;
    ornqx::alloc_screen_buffers(*q);
    ornqx::init_regions(*q);
    ornqx::init_graphic_store(*q);
    ornqx::init_fonts(*q);
    ornqx::system_font(*q);
    q->errors.ignore_errors = true;
    // Every character code once, in a string at word 0x2000.
    for (int i = 0; i < 255; i++) q->vm.memb[0x2000 * 4 + i] = static_cast<uint8_t>(i + 1);
    q->vm.memb[0x2000 * 4 + 255] = 0;
    for (int i = 0; i < 768; i++) q->palette.rgb[i] = static_cast<uint8_t>(i % 61);
    return q;
  }();
  return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ornqx;
  Player& p = player();
  init_texts(p);
  p.palette.forced = size > 0 && (data[0] & 1);
  p.palette.checksum = 12345;
  // No file name: the reload after a palette change finds nothing, quickly.
  const int n = load_fnt_image(p, std::vector<uint8_t>(data, data + size), "");
  if (n <= 0) return 0;
  const int32_t places[][3] = {{0, 0, 0}, {-3, -5, 0}, {160, 100, 4}, {319, 199, 8}, {300, 195, 0}, {-400, 100, 2}};
  for (const auto& at : places) write_text(p, 0, n, at[0], at[1], at[2], 0x2000);
  paint_texts(p, 0);
  const std::string_view some(reinterpret_cast<const char*>(p.vm.memb + 0x2000 * 4) + (size > 1 ? data[1] % 224 : 0), 32);
  const int32_t code = write_in_map(p, n, some, 4);
  if (code >= 1000) unload_runtime_graphic(p, code);
  // A palette change: the font cannot be reloaded and keeps its colours.
  p.palette.checksum = 54321;
  adapt_font_to_palette(p, n);
  unload_fnt(p, n);
  return 0;
}
