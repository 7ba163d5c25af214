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
  const std::string usage = "usage: ornpack texts PLAYER TEXTS.txt -o OUT [--scramble]";
  toolcli::CommandLine cl;
  if (!read_args("texts", args, {{"--scramble", false}}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(0);
  if (out.empty() || cl.positional().size() != 2) return usage_error("texts", usage);
  const std::string &player = cl.positional()[0], &texts = cl.positional()[1];
  const bool scramble = cl.has("--scramble");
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
  return toolcli::kDone;
}
