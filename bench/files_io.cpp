// Resource and data-file paths beside their plain baselines:
//   read_packfile of a 1 MB member   vs  zlib uncompress of the same stream
//   load / save of 1 MB              vs  fread / fwrite of the same bytes
#include "ratios.h"
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/keys.h"
#include "files/packfile.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

namespace {

namespace fs = std::filesystem;
using namespace ornqx;

constexpr size_t kBytes = 1 << 20;

// Game-like data: runs and repeats with some noise, about 3:1 under zlib.
std::vector<uint8_t> member_bytes() {
  std::vector<uint8_t> b(kBytes);
  std::mt19937 g(5);
  // Runs of 64 equal bytes step through 0, 16, ... 96, and about one byte in five gets up to 15
  // added. Byte 130 lies in run 2, so its base is 32. The fixed seed repeats the data on every
  // run.
  for (size_t k = 0; k < b.size(); ++k) b[k] = static_cast<uint8_t>((k / 64) % 7 * 16 + (g() % 5 == 0 ? g() % 16 : 0));
  return b;
}

struct Fixture {
  fs::path dir;
  Player p;
  std::vector<uint8_t> plain, stream;
  // A word index into mem, not a byte offset; the text itself is written at four times this in
  // memb.
  int32_t name_in_mem = 0;

  Fixture() {
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/ornqx-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    // Every file name used after this is relative, so the directory has to be current before the
    // first write.
    fs::current_path(dir);
    p.vm.allocate(0x80000);
    // Filled before program_key is given this memory, so that the pack's key belongs to these
    // contents.
    for (int k = 0; k < 9; ++k) p.vm.mem[k] = 3 * k + 1;
    plain = member_bytes();
    // compressBound gives the worst case; compress then sets zlen to the real length, and the
    // second resize trims the stream to it.
    uLongf zlen = compressBound(plain.size());
    stream.resize(zlen);
    compress(stream.data(), &zlen, plain.data(), plain.size());
    stream.resize(zlen);

    // A pack with the member, for this program.
    uint32_t key = keys::program_key(p.vm.mem);
    // A 24-byte header and one 28-byte entry. The header takes the signature at 0, the key three
    // times at 8, 12 and 16, and a 1 at 20.
    std::vector<uint8_t> pack(24 + 28);
    std::memcpy(pack.data(), kPackSignature, 7);
    for (int k = 0; k < 3; ++k) std::memcpy(pack.data() + 8 + 4 * k, &key, 4);
    int32_t one = 1;
    std::memcpy(pack.data() + 20, &one, 4);
    PackEntry e{};
    std::strcpy(e.name, "LEVEL.DAT");
    // 24 + 28: the stream is appended right behind the entry, so this must change if the header or
    // entry grows.
    e.offset = 52;
    e.packed_len = static_cast<int32_t>(stream.size());
    e.unpacked_len = static_cast<int32_t>(plain.size());
    std::memcpy(pack.data() + 24, &e, 28);
    pack.insert(pack.end(), stream.begin(), stream.end());
    write("game.pak", pack);
    write("plain.bin", plain);
    // Needs game.pak on disk already, hence after the writes.
    find_pack_file(p);

    // The 1 MB block used by the benchmarks fills words 0x10000 up to 0x50000, so it cannot
    // overwrite the name here.
    std::strcpy(reinterpret_cast<char*>(p.vm.memb + 4 * 0x70000), "plain.bin");
    name_in_mem = 0x70000;
    p.vm.mem[global::file_unit_size] = 1;
  }
  ~Fixture() {
    // Steps out of the directory before deleting it.
    fs::current_path("/");
    fs::remove_all(dir);
  }
  static void write(const char* name, const std::vector<uint8_t>& b) {
    FILE* f = std::fopen(name, "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  // Arguments go in from stack slot 1 with the last on top, and the result is read from wherever
  // the routine leaves sp.
  int32_t call(BuiltinRoutine r, std::initializer_list<int32_t> args) {
    p.vm.sp = 0;
    for (int32_t a : args) p.vm.stack[++p.vm.sp] = a;
    r(p);
    return p.vm.stack[p.vm.sp];
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_uncompress_baseline(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<uint8_t> out(kBytes);
  for (auto _ : state) {
    // Reset on every pass, because uncompress takes the capacity in n and overwrites it with the
    // length produced.
    uLongf n = out.size();
    uncompress(out.data(), &n, f.stream.data(), f.stream.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_read_packfile(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // Asked for in lower case although the pack stores LEVEL.DAT, so the name match must ignore
    // case or the benchmark stops with the error below.
    int n = read_packfile(f.p, "level.dat");
    if (n != static_cast<int>(kBytes)) state.SkipWithError("member not read");
    benchmark::DoNotOptimize(f.p.files.unpacked_bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_fread_baseline(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    FILE* file = std::fopen("plain.bin", "rb");
    // The same destination as in BM_load, word 0x10000 written as a byte offset.
    size_t n = std::fread(f.p.vm.memb + 4 * 0x10000, 1, kBytes, file);
    std::fclose(file);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_load(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // Getting the name's index back is taken as success; anything else ends the benchmark.
    if (f.call(builtin::load, {f.name_in_mem, 0x10000}) != f.name_in_mem) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_fwrite_baseline(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    FILE* file = std::fopen("out.bin", "wb");
    size_t n = std::fwrite(f.p.vm.memb + 4 * 0x10000, 1, kBytes, file);
    std::fclose(file);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_save(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // The name passed is plain.bin, which the read benchmarks use too; saving kBytes keeps its
    // length at 1 MB.
    if (f.call(builtin::save, {f.name_in_mem, 0x10000, static_cast<int32_t>(kBytes)}) != f.name_in_mem)
      state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// Benchmarks run by default in the order registered, so the reads of plain.bin come before BM_save
// writes to it.
BENCHMARK(BM_uncompress_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_read_packfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_fread_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_fwrite_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_save)->Unit(benchmark::kMicrosecond);

}  // namespace

ORNQX_BENCH_MAIN({"BM_read_packfile", "BM_uncompress_baseline", 1.2}, {"BM_load", "BM_fread_baseline", 1.5},
                 {"BM_save", "BM_fwrite_baseline", 1.5})
