// The SDL2 backend: a resizable window showing the 8-bit picture through a
// 256-entry ARGB table and a streaming texture, scaled by whole factors.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace ornqx {

namespace {

class Sdl2Platform final : public Platform {
 public:
  explicit Sdl2Platform(const Settings& s) : settings_(s), clock_(s.virtual_clock) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      std::fprintf(stderr, "ornqx: cannot start video: %s\n", SDL_GetError());
  }
  ~Sdl2Platform() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool open_screen(int w, int h, bool fullscreen) override {
    int scale = settings_.scale > 0 ? settings_.scale : default_scale(w, h);
    if (!window_) {
      Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      window_ = SDL_CreateWindow("ORNQX 3.01", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale, h * scale,
                                 flags);
      if (!window_) return false;
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (!renderer_) return false;
    } else {
      SDL_SetWindowSize(window_, w * scale, h * scale);
    }
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    SDL_RenderSetLogicalSize(renderer_, w, h);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    SDL_SetWindowMinimumSize(window_, w, h);
    w_ = w;
    h_ = h;
    last_.assign(static_cast<size_t>(w) * h, 0);
    return texture_ != nullptr;
  }
  bool has_screen() const override { return window_ != nullptr; }

  void present(const uint8_t* pixels, int w, int h, const uint8_t* palette6) override {
    if (w != w_ || h != h_) return;
    std::memcpy(last_.data(), pixels, last_.size());
    build_table(palette6);
    show();
  }
  void set_palette(const uint8_t* palette6) override {
    build_table(palette6);
    if (window_ && !last_.empty()) show();
  }
  bool poll_event(InputEvent& ev) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      ev = InputEvent{};
      switch (e.type) {
        case SDL_QUIT:
          ev.kind = EventKind::quit;
          return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          ev.kind = e.type == SDL_KEYDOWN ? EventKind::key_down : EventKind::key_up;
          ev.key = e.key.keysym.sym;
          ev.scancode = e.key.keysym.scancode;
          ev.repeat = e.key.repeat != 0;
          ev.mods = e.key.keysym.mod;
          return true;
        case SDL_TEXTINPUT:
          if (static_cast<unsigned char>(e.text.text[0]) < 128 && e.text.text[0] && !e.text.text[1]) {
            ev.kind = EventKind::text;
            ev.text = static_cast<uint8_t>(e.text.text[0]);
            return true;
          }
          break;
        case SDL_MOUSEMOTION:
          ev.kind = EventKind::mouse_move;
          ev.x = clampi(e.motion.x, 0, w_ - 1);
          ev.y = clampi(e.motion.y, 0, h_ - 1);
          return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::button_down : EventKind::button_up;
          ev.which = e.button.button;
          return true;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            if (!last_.empty()) show();
          }
          break;
        default:
          break;
      }
    }
    return false;
  }
  void set_title(const char* title) override {
    if (window_) SDL_SetWindowTitle(window_, title);
  }
  bool is_fullscreen() const override {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
  }
  bool toggle_fullscreen() override {
    if (!window_) return false;
    return SDL_SetWindowFullscreen(window_, is_fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  }
  void warp_mouse(int x, int y) override {
    if (!window_) return;
    int wx = x, wy = y;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }
  void show_cursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
  bool headless() const override { return false; }
  uint32_t ticks() override { return clock_.ticks(); }
  void sleep(uint32_t ms) override { clock_.sleep(ms); }

 private:
  static int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
  static int default_scale(int w, int h) {
    SDL_DisplayMode dm;
    int scale = 3;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
      while (scale > 1 && (w * scale > dm.w * 9 / 10 || h * scale > dm.h * 9 / 10)) scale--;
    }
    return scale;
  }
  void build_table(const uint8_t* palette6) {
    for (int i = 0; i < 256; i++) {
      uint32_t r = palette6[i * 3] & 63, g = palette6[i * 3 + 1] & 63, b = palette6[i * 3 + 2] & 63;
      table_[i] = 0xFF000000u | (r << 18 | (r >> 4) << 16) | (g << 10 | (g >> 4) << 8) | (b << 2 | b >> 4);
    }
  }
  void show() {
    if (!texture_) return;
    void* out;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &out, &pitch) != 0) return;
    for (int y = 0; y < h_; y++) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y) * pitch);
      const uint8_t* src = last_.data() + static_cast<size_t>(y) * w_;
      for (int x = 0; x < w_; x++) row[x] = table_[src[x]];
    }
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  Settings settings_;
  Clock clock_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> last_;
  uint32_t table_[256] = {};
};

}  // namespace

std::unique_ptr<Platform> make_sdl2_platform(const Settings& s) { return std::make_unique<Sdl2Platform>(s); }

}  // namespace ornqx
