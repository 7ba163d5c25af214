// The interpreter on arbitrary code: the input's words become the main
// process's code (and the rest of the image); the program runs a few frames
// under an instruction budget. Faults and run-time errors end it with
// status 26; nothing may touch memory outside mem. Inputs whose length is a
// whole number of words run on the fast path (predecoded and fused steps,
// the budget counting loop jumps); the others, instruction by instruction
// on the checked path.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/unit/boot_fixture.h"
#include "runtime/exit.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "runtime/startup.h"

namespace {

// A debugger that does nothing: attached, it puts the interpreter on its
// checked path.
struct QuietDebugger : ornqx::DebugHooks {
  void frame_starting(ornqx::Player&) override {}
  void instruction(ornqx::Player&) override {}
  void builtin_calling(ornqx::Player&, int, int32_t) override {}
  void builtin_returned(ornqx::Player&, int, const int32_t*, int, bool, int32_t) override {}
  void word_written(ornqx::Player&, uint32_t) override {}
  void words_written(ornqx::Player&, int64_t, int64_t) override {}
  bool take_event(ornqx::Player&, const ornqx::InputEvent&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  ornqx::testing::ImageSpec recipe;
  recipe.code.assign(size / 4, 0);
  std::memcpy(recipe.code.data(), data, recipe.code.size() * 4);
  recipe.max_processes = 64;
  std::vector<uint8_t> image = ornqx::testing::make_image(recipe);
  ornqx::Player p;
  setenv("ORNQX_VIDEO", "headless", 1);
  p.settings = ornqx::Settings::from_environment();
  p.settings.trace_builtins = false;
  p.settings.sandboxed = true;
  p.start.args = {"ornqx", "fuzz.img"};
  try {
    ornqx::load_image_bytes(p, image.data(), image.size(), 0, "fuzz.img");
    p.platform = ornqx::make_platform(p.settings);
    ornqx::initialise_services(p);
    const bool checked = size % 4 != 0;
    if (checked) p.debug = std::make_unique<QuietDebugger>();
    for (int frame = 0; frame < 4 && p.vm.live_processes > 0; frame++) {
      p.vm.budget = checked ? 20000 : 2000;
      ornqx::mainloop(p);
    }
  } catch (const ornqx::PlayerExit&) {
  }
  return 0;
}
