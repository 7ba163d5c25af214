// Pack files from untrusted bytes: the start-up search reads the header and
// directory, then every entry is unpacked and one is blanked on disk.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/keys.h"
#include "files/packfile.h"
#include "runtime/player.h"

using namespace ornqx;

namespace {

char work_dir[] = "/tmp/ornqx-fuzz-pack-XXXXXX";

void remove_work_dir() {
  std::remove((std::string(work_dir) + "/game.pak").c_str());
  rmdir(work_dir);
}

Player& player() {
  static Player* p = [] {
    if (!mkdtemp(work_dir) || chdir(work_dir) != 0) std::abort();
    std::atexit(remove_work_dir);
    auto* q = new Player;
    q->vm.allocate(0x1000);
    for (int k = 0; k < 9; ++k) q->vm.mem[k] = 11 * k + 5;
    return q;
  }();
  return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Player& p = player();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The first key is made to match, so that every input reaches the directory.
  uint32_t key = keys::program_key(p.vm.mem);
  if (bytes.size() >= 12) std::memcpy(bytes.data() + 8, &key, 4);
  FILE* f = std::fopen("game.pak", "wb");
  if (!f) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  find_pack_file(p);
  size_t n = p.files.pack_entries.size() < 64 ? p.files.pack_entries.size() : 64;
  for (size_t k = 0; k < n; ++k) {
    char name[17] = {};
    std::memcpy(name, p.files.pack_entries[k].name, 16);
    read_packfile(p, name);
  }
  if (n > 0) {
    char name[17] = {};
    std::memcpy(name, p.files.pack_entries[0].name, 16);
    drop_pack_entry(p, name);
  }
  read_packfile(p, "ships.fpg");
  return 0;
}
