// The headless backend: no window and no SDL video. Pictures are kept in
// memory (captures are written by the dump); input comes only from the
// input script, which the input layer applies itself.
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace ornqx {

namespace {

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(const Settings& s) : clock_(s.virtual_clock) {}

  bool open_screen(int w, int h, bool fullscreen) override {
    if (w < 1 || h < 1) return false;
    picture_.w = w;
    picture_.h = h;
    picture_.pixels.assign(static_cast<size_t>(w) * h, 0);
    pending_ = nullptr;
    fullscreen_ = fullscreen;
    open_ = true;
    return true;
  }
  bool has_screen() const override { return open_; }
  // Nothing shows the picture, so it is copied only when it must outlive
  // its buffer; otherwise it is taken from the buffer when it is asked for
  // (before the buffer changes: the screen asks right after a frame or keeps
  // pictures while recording). A mode change drops a pending picture.
  void present(const uint8_t* pixels, int w, int h, const uint8_t* palette6) override {
    if (!open_ || w != picture_.w || h != picture_.h) return;
    std::memcpy(picture_.palette6, palette6, 768);
    if (keep_) {
      std::memcpy(picture_.pixels.data(), pixels, picture_.pixels.size());
      pending_ = nullptr;
    } else {
      pending_ = pixels;
    }
  }
  void keep_pictures(bool keep) override { keep_ = keep; }
  void set_palette(const uint8_t* palette6) override { std::memcpy(picture_.palette6, palette6, 768); }
  void present_rgb(const uint32_t*, int, int) override {}
  const Picture& last_picture() const override {
    if (pending_) {
      std::memcpy(picture_.pixels.data(), pending_, picture_.pixels.size());
      pending_ = nullptr;
    }
    return picture_;
  }
  bool poll_event(InputEvent&) override { return false; }
  void set_title(const char*) override {}
  // Full screen is only remembered: there is nothing to show it on.
  bool is_fullscreen() const override { return fullscreen_; }
  bool toggle_fullscreen() override {
    if (!open_) return false;
    fullscreen_ = !fullscreen_;
    return true;
  }
  void warp_mouse(int, int) override {}
  void show_cursor(bool) override {}
  bool headless() const override { return true; }
  uint32_t ticks() override { return clock_.ticks(); }
  void sleep(uint32_t ms) override { clock_.sleep(ms); }
  void resume_clock_at(uint32_t ms) override { clock_.resume_at(ms); }

 private:
  Clock clock_;
  bool open_ = false;
  bool fullscreen_ = false;
  mutable Picture picture_;
  mutable const uint8_t* pending_ = nullptr;
  bool keep_ = false;
};

}  // namespace

std::unique_ptr<Platform> make_headless_platform(const Settings& s) { return std::make_unique<HeadlessPlatform>(s); }

std::unique_ptr<Platform> make_platform(const Settings& s) {
  if (s.headless) return make_headless_platform(s);
  if (auto sdl = make_sdl2_platform(s)) return sdl;
  std::fprintf(stderr, "ornqx: no window can be opened; running without one\n");
  return make_headless_platform(s);
}

}  // namespace ornqx
