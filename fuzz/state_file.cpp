// The state reader on arbitrary bytes: an input that starts as a state file
// does is loaded as it stands (header, checksum, compression); any other is
// taken as a payload and wrapped in a sound file for this game, so that the
// sections' own checks face it. A state loaded or refused, the game then
// runs a few frames: nothing may reach outside the player's memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "../tests/unit/boot_fixture.h"
#include "runtime/exit.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "state/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ornqx::Player p;
  ornqx::testing::ImageSpec entry;
  entry.max_processes = 8;
  try {
    ornqx::testing::boot(p, entry);
    p.settings.sandboxed = true;
    ornqx::mainloop(p);
    const std::span<const uint8_t> input(data, size);
    const bool whole_file = size >= sizeof ornqx::kStateMagic &&
                            std::memcmp(data, ornqx::kStateMagic, sizeof ornqx::kStateMagic) == 0;
    std::string error;
    if (whole_file)
      ornqx::load_state(p, input, error);
    else
      ornqx::load_state(p, ornqx::state_file_of_payload(p, input), error);
    for (int frame = 0; frame < 3 && p.vm.live_processes > 0; frame++) {
      p.vm.budget = 20000;
      ornqx::mainloop(p);
    }
  } catch (const ornqx::PlayerExit&) {
  }
  return 0;
}
