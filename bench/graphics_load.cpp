// load_fpg of a 2 MB FPG (32 graphics of 256 x 256) beside reading the same
// file: the graphics are used in place, so loading should cost little more
// than the read itself. Two baselines: the resource read the loaders use,
// and a plain fopen / fread of the whole file into a buffer of its size.
#include "ratios.h"
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/lookup.h"
#include "graphics/store.h"
#include "runtime/player.h"

namespace {

using namespace ornqx;

void put32(std::vector<uint8_t>& b, int32_t v) {
  uint8_t x[4];
  std::memcpy(x, &v, 4);
  b.insert(b.end(), x, x + 4);
}

// An FPG with `count` records of w x h (one control point each).
std::vector<uint8_t> fpg_file(int count, int w, int h) {
  std::vector<uint8_t> b = {'f', 'p', 'g', 0x1A, 0x0D, 0x0A, 0x00, 0};
  for (int i = 0; i < 768; i++) b.push_back(static_cast<uint8_t>(i % 64));
  b.resize(1352, 0);
  for (int c = 1; c <= count; c++) {
    put32(b, c);
    put32(b, 64 + 4 + w * h);
    b.resize(b.size() + 44, 0);
    put32(b, w);
    put32(b, h);
    put32(b, 1);
    put32(b, (h / 2) << 16 | (w / 2));
    for (int i = 0; i < w * h; i++) b.push_back(static_cast<uint8_t>(i * 7 + c));
  }
  return b;
}

struct Fixture {
  std::string path;
  Player p;
  Fixture() {
    char tmpl[] = "/tmp/ornqx-bench-gfx-XXXXXX";
    path = std::string(mkdtemp(tmpl)) + "/big.fpg";
    std::vector<uint8_t> bytes = fpg_file(32, 256, 256);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    p.vm.allocate(4096);
    alloc_colour_tables(p);
    init_graphic_store(p);
    // The first palette of a run is adopted once (building the colour
    // tables); every load measured here is a later one.
    p.palette.adopted_from_file = true;
  }
  ~Fixture() { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_load_fpg(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    int32_t file = load_fpg(f.p, f.path);
    benchmark::DoNotOptimize(f.p.graphics.g[file].records[32]);
    unload_fpg(f.p, file);
  }
  state.SetBytesProcessed(state.iterations() * 2099592);
}

void BM_read_resource(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<unsigned char> bytes;
  for (auto _ : state) {
    std::vector<unsigned char>().swap(bytes);
    read_resource(f.p, f.path.c_str(), bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * 2099592);
}

void BM_fread_whole_file(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    FILE* file = std::fopen(f.path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * 2099592);
}

BENCHMARK(BM_load_fpg);
BENCHMARK(BM_read_resource);
BENCHMARK(BM_fread_whole_file);

}  // namespace

ORNQX_BENCH_MAIN({"BM_load_fpg", "BM_read_resource", 1.5}, {"BM_load_fpg", "BM_fread_whole_file", 1.5})
