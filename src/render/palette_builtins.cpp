// The palette built-ins: fades, colour edits, palette rotation and the
// nearest-colour search. Out-of-range arguments fold by absolute value and
// remainder; none of them raises an error.
#include <cstdlib>
#include <cstring>

#include "runtime/builtin.h"

namespace ornqx {

namespace {

// |v| mod m, without overflow for the most negative value.
int32_t fold(int32_t v, int32_t m) { return static_cast<int32_t>(std::llabs(static_cast<int64_t>(v)) % m); }

int32_t fade_target(int32_t percent) {
  if (percent < 0) percent = 0;
  if (percent > 200) percent = 200;
  return 64 - percent * 64 / 100;
}

void request_palette_upload(Player& p) {
  if (p.timing.palette_apply_frames == 0) p.timing.palette_apply_frames = 1;
}

}  // namespace

namespace builtin {

void fade(Player& p) {
  start_fade(p, fade_target(arg(p, 4, 0)), fade_target(arg(p, 4, 1)), fade_target(arg(p, 4, 2)), arg(p, 4, 3));
  ret(p, 4, 0);
}

void fade_on(Player& p) {
  start_fade(p, 0, 0, 0, 8);
  ret(p, 0, 0);
}

void fade_off(Player& p) {
  start_fade(p, 64, 64, 64, 8);
  ret(p, 0, 0);
}

void set_color(Player& p) {
  const int32_t first = arg(p, 4, 0);
  uint8_t* c = p.palette.rgb + fold(first, 256) * 3;
  for (int i = 0; i < 3; i++) c[i] = static_cast<uint8_t>(fold(arg(p, 4, 1 + i), 64));
  request_palette_upload(p);
  ret(p, 4, first);
}

void roll_palette(Player& p) {
  const int32_t given = arg(p, 3, 0);
  const int32_t first = fold(given, 256);
  int64_t count = std::llabs(static_cast<int64_t>(arg(p, 3, 1)));
  if (first + count > 256) count = 256 - first;
  if (count > 0) {
    const int64_t step = arg(p, 3, 2);
    uint8_t copy[768];
    uint8_t* block = p.palette.rgb + first * 3;
    std::memcpy(copy, block, static_cast<size_t>(count) * 3);
    for (int64_t k = 0; k < count; k++) {
      int64_t to = (k + step) % count;
      if (to < 0) to += count;
      std::memcpy(block + to * 3, copy + k * 3, 3);
    }
    request_palette_upload(p);
  }
  ret(p, 3, given);
}

void find_color(Player& p) {
  const int r = fold(arg(p, 3, 0), 64), g = fold(arg(p, 3, 1), 64), b = fold(arg(p, 3, 2), 64);
  ret(p, 3, ornqx::find_color(p, r, g, b));
}

}  // namespace builtin

}  // namespace ornqx
