// The headless backend: no window and no SDL video. Pictures are kept in
// memory (and written as captures when asked); input comes only from the
// input script.
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace ornqx {

namespace {

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(const Settings& s) : clock_(s.virtual_clock) {}

  bool open_screen(int w, int h, bool) override {
    w_ = w;
    h_ = h;
    open_ = true;
    return true;
  }
  bool has_screen() const override { return open_; }
  void present(const uint8_t* pixels, int w, int h, const uint8_t* palette6) override {
    last_.assign(pixels, pixels + static_cast<size_t>(w) * h);
    std::memcpy(palette_, palette6, 768);
  }
  void set_palette(const uint8_t* palette6) override { std::memcpy(palette_, palette6, 768); }
  bool poll_event(InputEvent&) override { return false; }
  void set_title(const char*) override {}
  bool is_fullscreen() const override { return false; }
  bool toggle_fullscreen() override { return true; }
  void warp_mouse(int, int) override {}
  void show_cursor(bool) override {}
  bool headless() const override { return true; }
  uint32_t ticks() override { return clock_.ticks(); }
  void sleep(uint32_t ms) override { clock_.sleep(ms); }

 private:
  Clock clock_;
  bool open_ = false;
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> last_;
  uint8_t palette_[768] = {};
};

}  // namespace

std::unique_ptr<Platform> make_headless_platform(const Settings& s) { return std::make_unique<HeadlessPlatform>(s); }

std::unique_ptr<Platform> make_platform(const Settings& s) {
  if (s.headless) return make_headless_platform(s);
  return make_sdl2_platform(s);
}

}  // namespace ornqx
