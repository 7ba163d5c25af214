// Save states of the demo, half-way through its first 150 frames: saving
// (every section, compressed, checksummed) and loading (decompressed,
// checked, taken in with the way back kept), each beside the plain zlib
// work on the same payload, the part of the job no state format avoids.
// The state file's size is reported as the counter "file_bytes" and must
// stay under 1 MB.
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ratios.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "runtime/startup.h"
#include "state/state.h"

namespace ornqx {
namespace {

constexpr int kFramesBeforeSaving = 150;
constexpr size_t kMaxStateFile = 1 << 20;

// The demo, run headless to the frame it is saved at.
Player& demo() {
  static Player* p = [] {
    if (chdir(ORNQX_DEMO_DIR) != 0) std::abort();
    setenv("ORNQX_VIDEO", "headless", 1);
    setenv("ORNQX_CLOCK", "virtual", 1);
    setenv("ORNQX_SPLASH", "0", 1);
    setenv("ORNQX_AUDIO", "none", 1);
    auto* q = new Player;
    q->settings = Settings::from_environment();
    q->start.args = {"ornqx", "demo.img"};
    load_program(*q);
    q->platform = make_platform(q->settings);
    initialise_services(*q);
    for (int i = 0; i < kFramesBeforeSaving; i++) mainloop(*q);
    return q;
  }();
  return *p;
}

void BM_SaveDemoState(benchmark::State& state) {
  Player& p = demo();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> file = save_state(p);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  if (bytes >= kMaxStateFile) state.SkipWithError("the demo's state file is 1 MB or more");
}
BENCHMARK(BM_SaveDemoState)->Unit(benchmark::kMillisecond);

void BM_LoadDemoState(benchmark::State& state) {
  Player& p = demo();
  const std::vector<uint8_t> file = save_state(p);
  for (auto _ : state) {
    std::string error;
    if (!load_state(p, file, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_LoadDemoState)->Unit(benchmark::kMillisecond);

// The baselines: zlib alone on the demo's payload, as the state uses it.
void BM_CompressDemoPayload(benchmark::State& state) {
  const std::vector<uint8_t> payload = state_payload(demo());
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(payload.size())));
  for (auto _ : state) {
    uLongf n = static_cast<uLongf>(out.size());
    compress2(out.data(), &n, payload.data(), static_cast<uLong>(payload.size()), Z_BEST_SPEED);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CompressDemoPayload)->Unit(benchmark::kMillisecond);

void BM_UncompressDemoPayload(benchmark::State& state) {
  const std::vector<uint8_t> payload = state_payload(demo());
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(payload.size())));
  uLongf n = static_cast<uLongf>(packed.size());
  compress2(packed.data(), &n, payload.data(), static_cast<uLong>(payload.size()), Z_BEST_SPEED);
  std::vector<uint8_t> out(payload.size());
  for (auto _ : state) {
    uLongf got = static_cast<uLongf>(out.size());
    uncompress(out.data(), &got, packed.data(), n);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_UncompressDemoPayload)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_SaveDemoState", nullptr, 20.0}, {"BM_LoadDemoState", nullptr, 20.0},
                 {"BM_SaveDemoState", "BM_CompressDemoPayload", 4.0},
                 {"BM_LoadDemoState", "BM_UncompressDemoPayload", 8.0})
