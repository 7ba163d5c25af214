// The SDL2 backend: a resizable window showing the 8-bit picture through a
// 256-entry ARGB table and one streaming texture. Square pixels are scaled
// by the largest whole factor that fits, letterboxed and centred; with
// ORNQX_ASPECT the classic low-resolution modes are shown at 4:3 ("sharp
// bilinear": scaled up by whole factors first, then smoothed into the 4:3
// rectangle). The view and the pointer mapping are computed here rather
// than through a renderer logical size, so that both ways of showing share
// one mapping of pointer coordinates.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/argb.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/sdl2_events.h"
#include "platform/sdl2_keys.h"
#include "platform/sdl2_view.h"
#include "platform/settings.h"
#include "platform/sdl2_library.h"

namespace ornqx {

namespace {

constexpr const char* kTitle = "ORNQX 3.01";
// In a browser the window is the page's canvas, which the page's layout
// sizes (SDL follows its size): modes change the picture, not the canvas,
// and the view is fitted into whatever the canvas is by the same rules.
#ifdef __EMSCRIPTEN__
constexpr bool kWindowSizedByPage = true;
#else
constexpr bool kWindowSizedByPage = false;
#endif

class Sdl2Platform final : public Platform {
 public:
  explicit Sdl2Platform(const Settings& s) : settings_(s), clock_(s.virtual_clock) {}
  ~Sdl2Platform() override {
    if (target_) SDL_DestroyTexture(target_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool start() {
    // The first window opens in the middle of the desktop.
    setenv("SDL_VIDEO_WINDOW_POS", "center", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "ornqx: cannot start video: %s\n", SDL_GetError());
      return false;
    }
    // Without a display SDL falls back to drivers that show nothing; unless
    // one was asked for by name, that is no window at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
      std::fprintf(stderr, "ornqx: no display to open a window on\n");
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return false;
    }
    started_ = true;
    return true;
  }

  bool open_screen(int w, int h, bool fullscreen) override {
    if (w < 1 || h < 1) return false;
    const bool first = window_ == nullptr;
    // Later modes keep the scale the window has now (the user may have
    // resized it), within the desktop.
    int scale = first ? (settings_.scale > 0 ? settings_.scale : default_scale(w, h)) : current_scale();
    if (!first) scale = fit_scale(w, h, scale);
    // An asked scale whose window would not fit the display is cut to the
    // largest that fits, and the user told.
    if (first && settings_.scale > 0) {
      scale = fit_scale(w, h, settings_.scale);
      if (scale < settings_.scale)
        std::fprintf(stderr, "ornqx: warning: window scale %d does not fit the display; using %d\n", settings_.scale,
                     scale);
    }
    scale = std::clamp(scale, 1, std::max(1, 16384 / std::max(w, h)));
    aspect_ = wants_four_by_three(w, h);
    int ww, wh;
    window_size(w, h, scale, ww, wh);
    if (first) {
      const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
      // Opened as a window, then made full screen as Alt+Enter makes it
      // (set_fullscreen), so that it covers the screen either way.
      window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
      if (!window_) {
        report("cannot open the window");
        return false;
      }
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (!renderer_) {
        report("cannot draw in the window");
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
      }
      if (fullscreen) set_fullscreen(true);  // refused: the window stays
    } else {
      if (fullscreen != is_fullscreen()) set_fullscreen(fullscreen);
      if (!is_fullscreen() && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) && !kWindowSizedByPage) {
        SDL_SetWindowMinimumSize(window_, 1, 1);  // so that a smaller mode can shrink the window
        SDL_SetWindowSize(window_, ww, wh);
        // Centred again, as every mode opens, so that a larger mode stays on
        // the desktop.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
      }
    }
    if (!kWindowSizedByPage) SDL_SetWindowMinimumSize(window_, w, aspect_ ? std::max(1, w * 3 / 4) : h);
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
      report("cannot make the picture for the window");
      return false;
    }
    SDL_SetTextureScaleMode(texture_, aspect_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    picture_.w = w;
    picture_.h = h;
    picture_.pixels.assign(static_cast<size_t>(w) * h, 0);
    upload_picture();
    render();
    palette_pending_ = false;
    return true;
  }
  bool has_screen() const override { return window_ != nullptr && texture_ != nullptr; }

  void present(const uint8_t* pixels, int w, int h, const uint8_t* palette6) override {
    if (!has_screen() || w != picture_.w || h != picture_.h) return;
    std::memcpy(picture_.pixels.data(), pixels, picture_.pixels.size());
    if (std::memcmp(picture_.palette6, palette6, 768) != 0) {
      std::memcpy(picture_.palette6, palette6, 768);
      build_argb_table(palette6, table_);
    }
    upload_picture();
    render();
    palette_pending_ = false;
  }
  // A new palette shows at the next thing the player does with the
  // platform (in a frame: the dump, microseconds later), so that a frame
  // whose palette changes is still drawn once, not twice.
  void set_palette(const uint8_t* palette6) override {
    std::memcpy(picture_.palette6, palette6, 768);
    build_argb_table(palette6, table_);
    palette_pending_ = has_screen();
  }
  void present_rgb(const uint32_t* rgb, int w, int h) override {
    if (!has_screen()) return;
    void* out;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &out, &pitch) != 0) return;
    const int rows = std::min(h, picture_.h), cols = std::min(w, picture_.w);
    for (int y = 0; y < picture_.h; y++) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y) * pitch);
      int x = 0;
      if (y < rows)
        for (; x < cols; x++) row[x] = 0xFF000000u | (rgb[static_cast<size_t>(y) * w + x] & 0xFFFFFFu);
      for (; x < picture_.w; x++) row[x] = 0xFF000000u;
    }
    SDL_UnlockTexture(texture_);
    render();
  }
  const Picture& last_picture() const override { return picture_; }

  bool poll_event(InputEvent& ev) override {
    show_pending_palette();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_WINDOWEVENT) {
        // A resized, uncovered or restored window shows the picture again.
        const auto w = e.window.event;
        if (w == SDL_WINDOWEVENT_SIZE_CHANGED || w == SDL_WINDOWEVENT_EXPOSED || w == SDL_WINDOWEVENT_RESTORED)
          render();
      }
      if (translate_sdl_event(e, map_, ev)) return true;
    }
    return false;
  }
  void set_title(const char* title) override {
    if (window_) SDL_SetWindowTitle(window_, title);
  }
  bool is_fullscreen() const override {
    // FULLSCREEN_DESKTOP includes the FULLSCREEN bit; test both.
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  }
  bool toggle_fullscreen() override {
    if (!window_) return false;
    palette_pending_ = false;  // the toggle shows the picture again
    upload_picture();
    const bool ok = set_fullscreen(!is_fullscreen());
    render();
    return ok;
  }
  void warp_mouse(int x, int y) override {
    if (!window_) return;
    int wx, wy;
    map_.to_window(x, y, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }
  void show_cursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
  bool headless() const override { return false; }
  bool stop_requested() override {
    SDL_PumpEvents();
    // Pointer motion piles up fastest; the queue must keep room for the
    // request itself (the pointer's next move gives its place again).
    SDL_FlushEvent(SDL_MOUSEMOTION);
    SDL_Event waiting[64];
    if (SDL_PeepEvents(waiting, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    const int n = SDL_PeepEvents(waiting, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    const HotKeyBinding& quit = settings_.hot_keys[static_cast<size_t>(HotKey::quit)];
    for (int i = 0; i < n; ++i) {
      const SDL_Keysym& k = waiting[i].key.keysym;
      const KeyCode code = translate_sdl_key(k.sym, k.scancode);
      const uint32_t mods = translate_sdl_mods(k.mod);
      if (hot_key_pressed(quit, code.key, code.hardware, mods)) return true;
      if (code.key == Key::escape && (mods & keymod::ctrl)) return true;  // Ctrl+Esc, the system's own
    }
    return false;
  }
  uint32_t ticks() override {
    show_pending_palette();
    return clock_.ticks();
  }
  void sleep(uint32_t ms) override {
    show_pending_palette();
    clock_.sleep(ms);
  }
  void resume_clock_at(uint32_t ms) override { clock_.resume_at(ms); }

 private:
  // Full screen in the desktop's own mode. Without a window manager the
  // request alone changes nothing on an X server: the window keeps its size
  // while SDL takes it for the whole screen, so only a corner of the
  // picture shows. So the window is first moved and sized to cover its
  // display (a window manager then makes it full screen as usual, and the
  // view is computed from that real size), and given back its place and
  // size when full screen ends. False when full screen was refused.
  bool set_fullscreen(bool on) {
    if (kWindowSizedByPage) return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    if (!on) {
      const bool ok = SDL_SetWindowFullscreen(window_, 0) == 0;
      restore_windowed_place();
      return ok;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
    }
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return true;
    restore_windowed_place();
    return false;
  }
  void restore_windowed_place() {
    if (windowed_.w < 1) return;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }

  void show_pending_palette() {
    if (!palette_pending_) return;
    palette_pending_ = false;
    upload_picture();
    render();
  }

  // A failure to open is said once: the dump tries again every frame.
  void report(const char* what) {
    if (reported_) return;
    reported_ = true;
    std::fprintf(stderr, "ornqx: %s: %s\n", what, SDL_GetError());
  }

  // The classic low-resolution modes (up to 400 x 400) were shown on 4:3
  // monitors whatever their pixel count; larger modes keep square pixels.
  bool wants_four_by_three(int w, int h) const { return settings_.aspect && w <= 400 && h <= 400 && w * 3 != h * 4; }

  void window_size(int w, int h, int scale, int& ww, int& wh) const {
    ww = w * scale;
    wh = aspect_ ? w * scale * 3 / 4 : h * scale;
  }
  // Default factor: 3 where it fits the desktop, less where it does not.
  int default_scale(int w, int h) { return fit_scale(w, h, 3); }
  int fit_scale(int w, int h, int scale) {
    SDL_Rect usable;
    const int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return std::max(scale, 1);
    const bool aspect = wants_four_by_three(w, h);
    while (scale > 1) {
      const int ww = w * scale, wh = aspect ? ww * 3 / 4 : h * scale;
      if (ww <= usable.w && wh <= usable.h) break;
      scale--;
    }
    return std::max(scale, 1);
  }
  int current_scale() const {
    if (picture_.w < 1) return 1;
    return std::max(1, (map_.view.w + picture_.w / 2) / picture_.w);
  }

  void upload_picture() {
    if (!texture_) return;
    void* out;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &out, &pitch) != 0) return;
    indexed_to_argb(picture_.pixels.data(), static_cast<size_t>(picture_.w), static_cast<uint32_t*>(out),
                    static_cast<size_t>(pitch), picture_.w, picture_.h, table_);
    SDL_UnlockTexture(texture_);
  }

  void update_view() {
    int ow = 0, oh = 0, winw = 0, winh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &winw, &winh);
    map_.game_w = picture_.w;
    map_.game_h = picture_.h;
    map_.view = compute_view(picture_.w, picture_.h, ow, oh, aspect_);
    map_.out_per_window_x = winw > 0 ? static_cast<float>(ow) / winw : 1.0f;
    map_.out_per_window_y = winh > 0 ? static_cast<float>(oh) / winh : 1.0f;
  }

  // The whole-factor enlargement that the 4:3 view is smoothed from; made
  // again only when the view size changes.
  SDL_Texture* aspect_target() {
    if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
    const int kx = std::max(1, (map_.view.w + picture_.w - 1) / picture_.w);
    const int ky = std::max(1, (map_.view.h + picture_.h - 1) / picture_.h);
    if (target_ && target_kx_ == kx && target_ky_ == ky) return target_;
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, picture_.w * kx,
                                picture_.h * ky);
    if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    target_kx_ = kx;
    target_ky_ = ky;
    return target_;
  }

  void render() {
    if (!has_screen()) return;
    update_view();
    const SDL_Rect dst{map_.view.x, map_.view.y, map_.view.w, map_.view.h};
    SDL_Texture* source = texture_;
    if (aspect_) {
      if (SDL_Texture* t = aspect_target()) {
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer_, t);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        source = t;
      }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  Settings settings_;
  Clock clock_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the picture, game size
  SDL_Texture* target_ = nullptr;   // its whole-factor enlargement (4:3 view)
  int target_kx_ = 0, target_ky_ = 0;
  bool aspect_ = false;
  bool reported_ = false;
  bool started_ = false;
  bool palette_pending_ = false;
  PointerMap map_;
  SDL_Rect windowed_{0, 0, 0, 0};  // the window's place and size before full screen
  Picture picture_;
  uint32_t table_[256] = {};
};

}  // namespace

std::unique_ptr<Platform> make_sdl2_platform(const Settings& s) {
  auto platform = std::make_unique<Sdl2Platform>(s);
  if (!platform->start()) return nullptr;
  return platform;
}

}  // namespace ornqx
