// Fades and the palette's life cycle: the faded copy `dac` derived from
// `rgb` by the fade offsets, its upload, the frame's palette step, and
// the adoption of a new palette.
#include <cstdlib>
#include <cstring>

#include "runtime/player.h"

namespace ornqx {

namespace {

int32_t clamp_component(int32_t v) { return v < 0 ? 0 : v > 63 ? 63 : v; }

// Moves `now` towards `target` by `step` without passing it.
void approach(int32_t& now, int32_t target, int64_t step) {
  // The step is 64-bit so the sum cannot overflow, and a step that would overshoot lands on the
  // target, which lets the equality test in fade_in_progress become false.
  if (now < target)
    now = static_cast<int32_t>(now + step >= target ? target : now + step);
  else if (now > target)
    now = static_cast<int32_t>(now - step <= target ? target : now - step);
}

}  // namespace

bool fade_in_progress(const Player& p) {
  const Palette& pal = p.palette;
  return pal.fade_now_r != pal.fade_target_r || pal.fade_now_g != pal.fade_target_g || pal.fade_now_b != pal.fade_target_b;
}

void set_dac(Player& p) {
  // The splash picture owns the screen while it shows.
  if (p.timing.splash_duration > 0) return;
  // Only the upload is skipped; step_fade has already updated the offsets and `dac`, so fades
  // still advance without a screen.
  if (!p.platform || !p.platform->has_screen()) return;
  p.platform->set_palette(p.palette.dac);
}

void step_fade(Player& p) {
  Palette& pal = p.palette;
  // The sign of the speed is dropped, so -8 steps like 8; a step of zero leaves the offsets where
  // they are.
  int64_t speed = std::llabs(static_cast<int64_t>(pal.fade_speed)) & 0xFFFF;
  approach(pal.fade_now_r, pal.fade_target_r, speed);
  approach(pal.fade_now_g, pal.fade_target_g, speed);
  approach(pal.fade_now_b, pal.fade_target_b, speed);
  const int32_t off[3] = {pal.fade_now_r, pal.fade_now_g, pal.fade_now_b};
  for (int i = 0; i < 768; i += 3)
    for (int c = 0; c < 3; c++) {
      int32_t v = pal.rgb[i + c];
      // Offset 64 blackens every 6-bit component, while a negative one brightens: 40 with offset
      // -64 gives 104, held at 63.
      pal.dac[i + c] = static_cast<uint8_t>(v < off[c] ? 0 : clamp_component(v - off[c]));
    }
  set_dac(p);
}

void palette_frame_step(Player& p) {
  int32_t& fading = word(p, global::fading);
  // A running fade rebuilds `dac` from `rgb` anyway, so the pending count waits until it ends.
  // `fading` stays 1 in the frame that reaches the target and drops to 0 in the next.
  if (fade_in_progress(p)) {
    step_fade(p);
    fading = 1;
  } else if (p.timing.palette_apply_frames > 0) {
    step_fade(p);
    p.timing.palette_apply_frames--;
    fading = 0;
  } else {
    fading = 0;
  }
}

void start_fade(Player& p, int32_t target_r, int32_t target_g, int32_t target_b, int32_t speed) {
  Palette& pal = p.palette;
  pal.fade_target_r = target_r;
  pal.fade_target_g = target_g;
  pal.fade_target_b = target_b;
  pal.fade_speed = speed;
  if (fade_in_progress(p)) word(p, global::fading) = 1;
}

void fade_out_at_exit(Player& p) {
  Palette& pal = p.palette;
  pal.fade_target_r = pal.fade_target_g = pal.fade_target_b = 64;
  // Must be non-zero or the loop below would not end; from offset 0 it takes 16 steps.
  pal.fade_speed = 4;
  while (fade_in_progress(p)) step_fade(p);
}

uint32_t palette_crc(const uint8_t* pal) {
  uint32_t c = 0;
  for (int i = 0; i < 768; i++) c = (c + pal[i]) * 2;
  return c;
}

uint8_t find_color(Player& p, int r, int g, int b) {
  Palette& pal = p.palette;
  int32_t best = 1 << 30;
  uint8_t found = 0;
  for (int c = 1; c < 256; c++) {
    if (c == pal.system_font_ink) continue;
    int dr = r - pal.rgb[c * 3], dg = g - pal.rgb[c * 3 + 1], db = b - pal.rgb[c * 3 + 2];
    int32_t d = dr * dr + dg * dg + db * db;
    // Strict comparison keeps the lowest index on a tie.
    if (d < best) {
      best = d;
      found = static_cast<uint8_t>(c);
    }
  }
  pal.find_col = found;
  pal.find_min = best;
  return found;
}

void recolour_font(std::span<uint8_t> px, uint8_t system_font_ink, uint8_t c0, uint8_t c63) {
  const size_t n = px.size();
  for (size_t i = 0; i < n; i++) {
    if (px[i] != system_font_ink) continue;
    px[i] = c63;
    // The shadow c0 must differ from the ink, or the scan would recolour it on the next turn;
    // find_color ensures this by skipping the ink.
    if (i % 8 != 7 && i + 1 < n && px[i + 1] != system_font_ink) px[i + 1] = c0;
  }
}

void adopt_new_palette(Player& p) {
  Palette& pal = p.palette;
  pal.checksum = palette_crc(pal.rgb);
  std::memcpy(pal.dac, pal.rgb, 768);
  init_ghost(p);
  pal.ghost_outdated = true;
  // Both searches and the recolouring need the old ink index, the one the glyph pixels still hold,
  // so system_font_ink changes only afterwards.
  uint8_t c0 = find_color(p, 0, 0, 0);
  uint8_t c63 = find_color(p, 63, 63, 63);
  recolour_font(pal.system_font_pixels, pal.system_font_ink, c0, c63);
  pal.system_font_ink = c63;
  // Replaces the plain copy in `dac` with the faded one and uploads it.
  step_fade(p);
  if (pal.fade_in_wanted) {
    pal.fade_in_wanted = false;
    start_fade(p, 0, 0, 0, 8);
  }
}

void init_palette(Player& p) {
  Palette& pal = p.palette;
  std::memset(pal.rgb, 0, 768);
  std::memset(pal.dac, 0, 768);
  pal.fade_target_r = pal.fade_target_g = pal.fade_target_b = 0;
  pal.fade_speed = 8;
  // Adoption below steps the offsets to 56, so component 63 shows as 7 and those up to 56 stay
  // black.
  pal.fade_now_r = pal.fade_now_g = pal.fade_now_b = 64;
  pal.adopted_from_file = false;
  set_dac(p);
  // The default palette: adopting it steps once at black, so the program's
  // first frames fade in.
  std::memcpy(pal.rgb, system_dac, 768);
  adopt_new_palette(p);
  pal.forced = false;
}

const uint8_t system_dac[768] = {
#include "render/data/system_dac.inc"
};

}  // namespace ornqx
