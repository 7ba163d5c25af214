// The input script on arbitrary text: parsed, then every event applied
// through the event pump over a few frames. Nothing may read or write
// outside the player's tables.
#include <cstdint>
#include <string>

#include "runtime/player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ornqx::Player* p = [] {
    auto* player = new ornqx::Player;
    player->vm.allocate(0x20000);
    ornqx::init_keyboard(*player);
    return player;
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  p->input = ornqx::Input{};
  p->input.script = ornqx::parse_input_script(text, "fuzz", nullptr);
  p->start.alt_x = false;
  p->vm.mem[ornqx::global::shift_state] = 0;
  for (uint64_t frame = 0; frame < 64 && p->input.script_next < p->input.script.size(); frame++) {
    p->timing.frames = frame;
    ornqx::poll_input(*p);
    ornqx::read_mouse(*p);
  }
  p->timing.frames = INT32_MAX;
  ornqx::poll_input(*p);
  return 0;
}
