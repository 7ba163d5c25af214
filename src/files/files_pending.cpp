// Until resource lookup lands, resources are opened by their plain name.
#include "files/lookup.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

namespace ornqx {

void busca_packfile(Player&) {}
FILE* orn_open_file(Player&, const char* name) { return std::fopen(name, "rb"); }
bool read_resource(Player& p, const char* name, std::vector<unsigned char>& out) {
  FILE* f = orn_open_file(p, name);
  if (!f) return false;
  out.clear();
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return true;
}
FILE* open_save_file(Player&, const char* name) { return std::fopen(name, "wb"); }
void closefiles(Player&) {}
void init_open_files(Player&) {}

}  // namespace ornqx

namespace ornqx {
// Until memory blocks land, no address lies inside one.
bool inside_memory_block(const Player&, int64_t) { return false; }
}  // namespace ornqx
