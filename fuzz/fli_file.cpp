// Fuzzes animation playback: any bytes as an FLI or FLC file, played to its
// end into a full-size and a tiny background, so that frames larger than
// the screen and deltas pointing anywhere meet the clip.
#include <cstdio>
#include <stdexcept>

#include "anim/fli.h"
#include "render/screen.h"
#include "runtime/player.h"

using namespace ornqx;

namespace {

Player& player_with_screen(int w, int h) {
  auto* p = new Player;
  if (!p->vm.allocate(4096)) throw std::runtime_error("no memory image");
  p->screen.width = w;
  p->screen.height = h;
  alloc_screen_buffers(*p);
  return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Player& full = player_with_screen(320, 200);
  static Player& tiny = player_with_screen(7, 5);
  if (size == 0) return 0;
  Player& p = (size & 1) ? tiny : full;
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  if (start_fli_file(p, f) > 0) {
    int last = 0;
    for (int n; (n = next_fli_frame(p)) != 0; last = n)
      if (n != last + 1) __builtin_trap();  // frames count up one by one
    if (next_fli_frame(p) != 0) __builtin_trap();  // and stay ended
  }
  end_fli_file(p);
  return 0;
}
