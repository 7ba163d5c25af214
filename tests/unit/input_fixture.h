// A small platform that tests drive by hand (events, clock, pointer), a
// player with its memory ready, for the palette and input tests, and the
// input events they feed it.
#pragma once
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/builtin.h"
#include "runtime/exit.h"
#include "runtime/player.h"

namespace ornqx::testing {

class FakePlatform final : public Platform {
 public:
  std::deque<InputEvent> events;
  uint32_t now = 0;
  std::vector<std::pair<int, int>> warps;
  int palette_uploads = 0;
  uint8_t palette[768] = {};
  bool is_headless = false;
  Picture picture;

  bool open_screen(int, int, bool) override { return true; }
  bool has_screen() const override { return true; }
  void present(const uint8_t*, int, int, const uint8_t*) override {}
  void present_rgb(const uint32_t*, int, int) override {}
  const Picture& last_picture() const override { return picture; }
  void set_palette(const uint8_t* p6) override {
    palette_uploads++;
    std::memcpy(palette, p6, 768);
  }
  bool poll_event(InputEvent& ev) override {
    if (events.empty()) return false;
    ev = events.front();
    events.pop_front();
    return true;
  }
  void set_title(const char*) override {}
  bool is_fullscreen() const override { return false; }
  bool toggle_fullscreen() override { return true; }
  void warp_mouse(int x, int y) override { warps.emplace_back(x, y); }
  void show_cursor(bool) override {}
  bool headless() const override { return is_headless; }
  uint32_t ticks() override { return now; }
  void sleep(uint32_t ms) override { now += ms ? ms : 1; }
};

// A player with mem allocated, the key table built and a fake platform.
inline std::unique_ptr<Player> make_player(FakePlatform** fake = nullptr) {
  auto p = std::make_unique<Player>();
  if (!p->vm.allocate(0x20000)) throw PlayerExit{1};
  auto f = std::make_unique<FakePlatform>();
  if (fake) *fake = f.get();
  p->platform = std::move(f);
  alloc_colour_tables(*p);
  init_keyboard(*p);
  return p;
}

// Calls built-in `number` with `args` and returns its result.
inline int32_t call(Player& p, int number, std::initializer_list<int32_t> args) {
  for (int32_t a : args) p.vm.stack[++p.vm.sp] = a;
  call_builtin(p, number);
  return p.vm.stack[p.vm.sp--];
}

inline int32_t& global_word(Player& p, int index) { return p.vm.mem[index]; }

// Input events as the platform delivers them: keys by their SDL names.
inline InputEvent key_event(EventKind kind, const char* name, uint32_t mods = 0, bool repeat = false) {
  InputEvent ev;
  ev.kind = kind;
  const KeyCode code = key_from_name(name);
  ev.key = code.key;
  ev.hardware = code.hardware;
  ev.mods = mods;
  ev.repeat = repeat;
  return ev;
}
inline InputEvent key_down(const char* name, uint32_t mods = 0) { return key_event(EventKind::key_down, name, mods); }
inline InputEvent key_up(const char* name, uint32_t mods = 0) { return key_event(EventKind::key_up, name, mods); }
inline InputEvent text_event(char c) {
  InputEvent ev;
  ev.kind = EventKind::text;
  ev.text = static_cast<uint8_t>(c);
  return ev;
}
// An event without a key: focus, controller buttons (`which`) ...
inline InputEvent plain_event(EventKind kind, int which = 0) {
  InputEvent ev;
  ev.kind = kind;
  ev.which = which;
  return ev;
}

}  // namespace ornqx::testing
