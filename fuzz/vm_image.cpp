// The program image loader on arbitrary file bytes: every input is either
// loaded or refused with status 26, never a crash or a read past its bytes.
#include <cstdint>
#include <cstdlib>

#include "runtime/exit.h"
#include "runtime/player.h"
#include "runtime/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ornqx::Player p;
  p.start.args = {"ornqx", "fuzz.img"};
  try {
    ornqx::load_image_bytes(p, data, size, 0, "fuzz.img");
  } catch (const ornqx::PlayerExit&) {
  }
  return 0;
}
