// Millisecond clocks: the real one, and the virtual one that advances only
// when the player waits (repeatable runs for tests and benchmarks).
#pragma once
#include <chrono>
#include <cstdint>
#include <thread>

namespace ornqx {

class Clock {
 public:
  explicit Clock(bool is_virtual) : virtual_(is_virtual), start_(std::chrono::steady_clock::now()) {}
  uint32_t ticks() const {
    if (virtual_) return now_;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
  }
  void sleep(uint32_t ms) {
    if (virtual_) {
      now_ += ms ? ms : 1;  // a wait always moves the virtual clock on
      return;
    }
#ifdef __EMSCRIPTEN__
    // In the browser a wait would freeze the page: the browser runs the
    // frames when they are due (platform/web), so waits return at once.
    (void)ms;
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#endif
  }
  bool is_virtual() const { return virtual_; }
  // From now on ticks() goes on from `ms` (a save state loaded).
  void resume_at(uint32_t ms) {
    now_ = ms;
    start_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(ms);
  }

 private:
  bool virtual_;
  uint32_t now_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace ornqx
