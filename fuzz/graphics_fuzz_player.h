// One player kept across fuzz inputs: its graphic store and palette flags
// are reset before each input, and every run-time error is ignored so that
// loaders finish as they do for a program that ignores errors.
#pragma once
#include <cstring>
#include <stdexcept>

#include "graphics/store.h"
#include "runtime/player.h"

namespace ornqx {

// Adopting a palette rebuilds the translucency table, which costs about a
// second under the fuzzer's instrumentation. One input in 4096 goes through
// the adoption; the others find a palette already loaded and go straight
// to the loader's own work (the choice is not the input's, or the fuzzer
// would soon spend all its time in adoption).
inline bool adopt_this_time() {
  static unsigned count = 0;
  return ++count % 4096 == 0;
}

inline Player& fuzz_player(bool forced_palette, bool adopt = adopt_this_time()) {
  static Player* p = [] {
    auto* q = new Player;
    if (!q->vm.allocate(4096)) throw std::runtime_error("no memory image");
    alloc_colour_tables(*q);
    init_graphic_store(*q);
    q->errors.ignore_errors = true;
    return q;
  }();
  free_graphic_store(*p);
  init_graphic_store(*p);
  p->palette.adopted_from_file = !adopt;
  p->palette.forced = forced_palette;
  return *p;
}

// Reads every pixel of a graphic, so that the sanitizer sees any record
// that reaches outside its bytes.
inline unsigned touch_graphic(const uint8_t* r) {
  unsigned sum = 0;
  int32_t cx, cy;
  grec::centre(r, cx, cy);
  const uint8_t* px = grec::pixels(r);
  size_t n = static_cast<size_t>(grec::width(r)) * static_cast<size_t>(grec::height(r));
  for (size_t i = 0; i < n; i++) sum += px[i];
  for (int i = 0; i < grec::num_points(r); i++) sum += grec::point_x(r, i) + grec::point_y(r, i);
  return sum + static_cast<unsigned>(cx + cy);
}

}  // namespace ornqx
