// ornpack texts: a copy of a player with a block of numbered texts appended
// (plain, or scrambled with the texts key behind the "Zk!" header), followed
// by the block's length.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/keys.h"
#include "pack_commands.h"
#include "runtime/texts_block.h"

namespace {

bool read_file(const std::string& path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int pack_texts_main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "ornpack texts: OUT PLAYER TEXTS.txt [--scramble]\n");
    return 2;
  }
  std::string out = argv[0], player = argv[1], texts = argv[2];
  bool scramble = argc > 3 && std::strcmp(argv[3], "--scramble") == 0;
  std::vector<unsigned char> bytes, block;
  if (!read_file(player, bytes)) {
    std::fprintf(stderr, "ornpack texts: cannot read %s\n", player.c_str());
    return 1;
  }
  if (!read_file(texts, block)) {
    std::fprintf(stderr, "ornpack texts: cannot read %s\n", texts.c_str());
    return 1;
  }
  if (scramble) {
    ornqx::coder(block.data(), block.size(), ornqx::keys::kTextsKey);
    static const unsigned char tag[4] = {'Z', 'k', '!', 0};
    block.insert(block.begin(), tag, tag + 4);
  }
  uint32_t length = static_cast<uint32_t>(block.size());
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.insert(bytes.end(), reinterpret_cast<unsigned char*>(&length), reinterpret_cast<unsigned char*>(&length) + 4);
  FILE* f = std::fopen(out.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "ornpack texts: cannot write %s\n", out.c_str());
    std::remove(out.c_str());
    return 1;
  }
  return 0;
}
