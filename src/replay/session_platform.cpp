// The platform of a session: the real one (a window, or none) with the
// clock's readings recorded, or given back from the recording.
#include "replay/session.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

class SessionPlatform final : public Platform {
 public:
  SessionPlatform(Player& p, std::unique_ptr<Platform> inner) : p_(p), inner_(std::move(inner)) {}

  bool open_screen(int w, int h, bool fullscreen) override { return inner_->open_screen(w, h, fullscreen); }
  bool has_screen() const override { return inner_->has_screen(); }
  void present(const uint8_t* pixels, int w, int h, const uint8_t* palette6) override {
    inner_->present(pixels, w, h, palette6);
  }
  void set_palette(const uint8_t* palette6) override { inner_->set_palette(palette6); }
  void present_rgb(const uint32_t* rgb, int w, int h) override { inner_->present_rgb(rgb, w, h); }
  const Picture& last_picture() const override { return inner_->last_picture(); }
  void keep_pictures(bool keep) override { inner_->keep_pictures(keep); }
  void set_title(const char* title) override { inner_->set_title(title); }
  bool is_fullscreen() const override { return inner_->is_fullscreen(); }
  bool toggle_fullscreen() override { return inner_->toggle_fullscreen(); }
  void warp_mouse(int x, int y) override { inner_->warp_mouse(x, y); }
  void show_cursor(bool show) override { inner_->show_cursor(show); }
  bool headless() const override { return inner_->headless(); }
  bool stop_requested() override { return inner_->stop_requested(); }

  bool poll_event(InputEvent& ev) override { return inner_->poll_event(ev); }

  // The real clock is read either way: the window shows a pending palette
  // when it is.
  uint32_t ticks() override {
    const uint32_t live = inner_->ticks();
    Session& s = *p_.session;
    const int64_t frame = session_frame(p_);
    if (s.replaying) return replayed_reading(s, frame);
    s.clock_writer.add(s.out, frame, live);
    return live;
  }
  // A replay with a window waits as the session did; without one it runs
  // on at once (the virtual clock's waits).
  void sleep(uint32_t ms) override {
    inner_->sleep(ms);
    if (p_.session->replaying) p_.session->waited_since_reading += ms ? ms : 1;
  }
  // A loaded state takes its clock back; a replay's readings already are.
  void resume_clock_at(uint32_t ms) override { inner_->resume_clock_at(ms); }

 private:
  Player& p_;
  std::unique_ptr<Platform> inner_;
};

}  // namespace

std::unique_ptr<Platform> make_session_platform(Player& p, std::unique_ptr<Platform> inner) {
  return std::make_unique<SessionPlatform>(p, std::move(inner));
}

void depart(Session& s, int64_t frame, const char* how) {
  if (s.departed) return;
  s.departed = true;
  std::fprintf(stderr, "ornqx: warning: the replay of %s leaves the recording at frame %lld (%s); from there on it "
               "may differ from the recorded session\n", s.path.c_str(), static_cast<long long>(frame), how);
}

}  // namespace ornqx
