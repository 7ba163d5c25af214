// Screen buffers, video modes and regions: allocating the buffers, the mode
// list, opening the mode (with the start-up splash), the full-screen toggle,
// and the built-ins set_mode and define_region.
#include <algorithm>
#include <cstdio>
#include <new>

#include "mode7/mode7.h"
#include "render/scroll.h"
#include "render/splash.h"
#include "runtime/builtin.h"

namespace ornqx {

void alloc_screen_buffers(Player& p) {
  Screen& s = p.screen;
  const size_t size = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
  try {
    s.composition.assign(size, 0);
    s.background.assign(size + static_cast<size_t>(s.width), 0);
    s.scan.assign(static_cast<size_t>(std::max(kMinScanRows, s.height)), ScanRow{});
  } catch (const std::bad_alloc&) {
    raise_fatal(p, error::start_no_memory);
  }
}

void init_regions(Player& p) {
  for (Region& r : p.screen.region) r = Region{0, p.screen.width, 0, p.screen.height};
}

void list_video_modes(Player& p) {
  struct Mode {
    int32_t w, h;
  };
  static constexpr Mode kModes[] = {{320, 200}, {320, 240}, {320, 400}, {360, 240}, {360, 360}, {376, 282}};
  for (int i = 0; i < 96; i++) word(p, global::video_modes + i) = 0;
  Mode sorted[std::size(kModes)];
  std::copy(std::begin(kModes), std::end(kModes), sorted);
  std::stable_sort(std::begin(sorted), std::end(sorted),
                   [](const Mode& a, const Mode& b) { return a.w * 10000 + a.h < b.w * 10000 + b.h; });
  int n = 0;
  for (const Mode& m : sorted) {
    word(p, global::video_modes + n * 3) = m.w;
    word(p, global::video_modes + n * 3 + 1) = m.h;
    word(p, global::video_modes + n * 3 + 2) = m.w * 1000 + m.h;
    n++;
  }
  word(p, global::video_mode_count) = n;
}

namespace {

void show_splash(Player& p) {
  // Drawn once, the first time the mode opens; kept for a mode reopened
  // while the splash is still showing.
  static uint32_t picture[kSplashW * kSplashH];
  static bool drawn = false;
  if (!drawn) {
    draw_splash(picture);
    drawn = true;
  }
  p.platform->present_rgb(picture, kSplashW, kSplashH);
}

}  // namespace

void open_video_mode(Player& p) {
  Screen& s = p.screen;
  if (!s.video_open) {
    // The first mode of the run starts the splash (unless ORNQX_SPLASH=0).
    s.video_open = true;
    s.full_screen_wanted = p.settings.fullscreen ? 1 : 0;
    p.timing.splash_duration = p.settings.splash ? 5000 : 0;
    p.timing.splash_start_ticks = p.platform ? static_cast<int32_t>(p.platform->ticks()) : 0;
  }
  s.mode_width = s.width;
  s.mode_height = s.height;
  if (!p.platform) return;
  p.platform->show_cursor(false);
  if (!p.platform->open_screen(s.width, s.height, s.full_screen_wanted == 1)) {
    // Full screen refused: a window instead. A window refused too leaves no
    // screen; the next dump tries again.
    s.full_screen_wanted = 0;
    p.platform->open_screen(s.width, s.height, false);
  }
  p.platform->set_title("ORNQX 3.01");
  if (p.timing.splash_duration > 0 && p.platform->has_screen()) show_splash(p);
}

bool is_full_screen(Player& p) { return p.platform && p.platform->has_screen() && p.platform->is_fullscreen(); }

int toggle_full_screen(Player& p) {
  if (!p.platform || !p.platform->has_screen()) return 0;
  const bool ok = p.platform->toggle_fullscreen();
  p.screen.full_screen_wanted = p.platform->is_fullscreen() ? 1 : 0;
  set_dac(p);
  return ok ? 1 : 0;
}

void restore_desktop_mode(Player& p) {
  if (is_full_screen(p)) toggle_full_screen(p);
}

namespace {

// The fade of a mode change: to black at once, before the buffers go.
void fade_to_black_now(Player& p) {
  Palette& pal = p.palette;
  pal.fade_target_r = pal.fade_target_g = pal.fade_target_b = 64;
  pal.fade_speed = 8;
  // At speed 8 the levels meet their targets within 16 steps from anywhere
  // in -64..64; the bound only guards against a broken palette state.
  for (int i = 0; i < 64 && fade_in_progress(p); i++) step_fade(p);
}

// The same as the fade_on built-in: the picture fades back in over the
// following frames.
void fade_back_in(Player& p) {
  Palette& pal = p.palette;
  pal.fade_target_r = pal.fade_target_g = pal.fade_target_b = 0;
  pal.fade_speed = 8;
  if (pal.fade_now_r != 0 || pal.fade_now_g != 0 || pal.fade_now_b != 0) word(p, global::fading) = 1;
}

}  // namespace

void set_mode(Player& p, int32_t mode) {
  Screen& s = p.screen;
  int64_t w = mode / 1000, h = mode - w * 1000;
  const int32_t count = std::clamp(word(p, global::video_mode_count), 0, 32);
  for (int i = 0; i < count; i++) {
    if (word(p, global::video_modes + i * 3 + 2) == mode) {
      w = word(p, global::video_modes + i * 3);
      h = word(p, global::video_modes + i * 3 + 1);
      break;
    }
  }
  // A code without a usable size keeps the current mode rather than
  // allocating an empty or enormous screen.
  if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) {
    std::fprintf(stderr, "ornqx: set_mode(%d): no screen of %lld x %lld; staying at %d x %d\n", mode,
                 static_cast<long long>(w), static_cast<long long>(h), s.width, s.height);
    return;
  }
  s.width = s.mode_width = static_cast<int>(w);
  s.height = s.mode_height = static_cast<int>(h);
  fade_to_black_now(p);
  alloc_screen_buffers(p);
  open_video_mode(p);
  p.palette.fade_speed = 0;
  set_dac(p);
  stop_all_scrolls(p);
  stop_all_mode7(p);
  s.region[0] = Region{0, s.width, 0, s.height};
  fade_back_in(p);
}

int32_t define_region(Player& p, int32_t n, int32_t x, int32_t y, int32_t width, int32_t height) {
  const Screen& s = p.screen;
  int64_t x0 = x, y0 = y, w = width, h = height;
  if (x0 < 0) w += x0, x0 = 0;
  if (y0 < 0) h += y0, y0 = 0;
  if (x0 + w > s.width) w = s.width - x0;
  if (y0 + h > s.height) h = s.height - y0;
  if (w < 0 || h < 0) {
    raise_error(p, error::region_off_screen);
    return 0;
  }
  if (static_cast<uint32_t>(n) > 31) {
    raise_error(p, error::bad_region);
    return 0;
  }
  p.screen.region[n] = Region{static_cast<int32_t>(x0), static_cast<int32_t>(x0 + w), static_cast<int32_t>(y0),
                              static_cast<int32_t>(y0 + h)};
  return 1;
}

namespace builtin {

void set_mode(Player& p) {
  ornqx::set_mode(p, arg(p, 1, 0));
  ret(p, 1, 0);
}

void define_region(Player& p) {
  const int32_t r = ornqx::define_region(p, arg(p, 5, 0), arg(p, 5, 1), arg(p, 5, 2), arg(p, 5, 3), arg(p, 5, 4));
  ret(p, 5, r);
}

}  // namespace builtin

}  // namespace ornqx
