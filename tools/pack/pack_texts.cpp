// ornpack texts: a copy of a player with a block of numbered texts appended
// (plain, or scrambled with the texts key behind the "Zk!" header), followed
// by the block's length.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/keys.h"
#include "commands.h"
#include "pack_commands.h"
#include "runtime/texts_block.h"


int ornpack::pack_texts(const std::vector<std::string>& args) {
  int argc = static_cast<int>(args.size());
  if (argc < 3) {
    std::fprintf(stderr, "ornpack texts: OUT PLAYER TEXTS.txt [--scramble]\n");
    return 2;
  }
  const std::string &out = args[0], &player = args[1], &texts = args[2];
  bool scramble = argc > 3 && args[3] == "--scramble";
  std::vector<uint8_t> bytes, block;
  std::string error;
  if (!read_file(player, bytes, error) || !read_file(texts, block, error)) {
    std::fprintf(stderr, "ornpack texts: %s\n", error.c_str());
    return 1;
  }
  if (scramble) {
    ornqx::scramble_with_key(block.data(), block.size(), ornqx::keys::kTextsKey);
    static const unsigned char tag[4] = {'Z', 'k', '!', 0};
    block.insert(block.begin(), tag, tag + 4);
  }
  uint32_t length = static_cast<uint32_t>(block.size());
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.insert(bytes.end(), reinterpret_cast<unsigned char*>(&length), reinterpret_cast<unsigned char*>(&length) + 4);
  // The result is a player: it keeps the executable bits.
  if (!write_file_atomic(out, bytes, 0755, error)) {
    std::fprintf(stderr, "ornpack texts: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
