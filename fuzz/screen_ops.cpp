// Screen operations driven by arbitrary program values: mode changes,
// regions, dirty marks of any size and place, restores, dumps and the PCX
// encoder over the result. Nothing may touch memory outside the buffers.
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/pcx_writer.h"
#include "runtime/player.h"

using namespace ornqx;

namespace {

Player& player() {
  static Player* p = [] {
    auto* q = new Player;
    q->vm.allocate(0x80000);
    q->settings.headless = true;
    q->settings.virtual_clock = true;
    q->settings.splash = false;
    q->platform = make_headless_platform(q->settings);
    q->errors.ignore_errors = true;
    alloc_screen_buffers(*q);
    init_regions(*q);
    list_video_modes(*q);
    open_video_mode(*q);
    return q;
  }();
  return *p;
}

struct Reader {
  const uint8_t* d;
  size_t n, at = 0;
  bool more() const { return at < n; }
  uint8_t byte() { return at < n ? d[at++] : 0; }
  int32_t i32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; k++) v |= uint32_t{byte()} << (8 * k);
    return static_cast<int32_t>(v);
  }
  // Small values most of the time, so that marks land on the screen.
  int32_t coord() {
    const uint8_t kind = byte();
    return kind & 0x80 ? i32() : static_cast<int32_t>(static_cast<int8_t>(byte())) * 4 + (kind & 3);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Player& p = player();
  Reader r{data, size};
  // Every input starts from the start-up screen.
  ornqx::set_mode(p, 320200);
  clear_dirty_spans(p.screen);
  std::vector<uint8_t> pcx;
  for (int ops = 0; r.more() && ops < 64; ops++) {
    switch (r.byte() % 6) {
      case 0: {
        // Mostly sizes up to 1023 x 1023; now and then any code.
        const uint8_t kind = r.byte();
        const int32_t code = kind & 0x80 ? r.i32() : (r.byte() * 4 + 1) * 1000 + r.byte() * 4 + 1;
        ornqx::set_mode(p, code);
        break;
      }
      case 1: {
        const int32_t n = r.coord(), x = r.coord(), y = r.coord(), w = r.coord(), h = r.coord();
        ornqx::define_region(p, n, x, y, w, h);
        break;
      }
      case 2: {
        const int32_t x = r.coord(), y = r.coord(), w = r.coord(), h = r.coord();
        mark_dirty(p, x, y, w, h);
        break;
      }
      case 3:
        word(p, global::restore_type) = static_cast<int8_t>(r.byte()) % 4;
        p.timing.old_restore_type = static_cast<int8_t>(r.byte()) % 3;
        restore_step(p);
        break;
      case 4:
        p.timing.old_dump_type = r.byte() & 1;
        word(p, global::dump_type) = r.byte() & 1;
        dump_step(p);
        break;
      case 5:
        encode_pcx(p.screen.composition.data(), p.screen.width, p.screen.height, p.palette.rgb, pcx);
        break;
    }
  }
  return 0;
}
