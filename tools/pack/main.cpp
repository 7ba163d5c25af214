// ornpack: packaged players, pack files, archives and texts blocks.
#include <cstdio>
#include <cstring>

#include "pack_commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int, char**);
  const char* usage;
};

const Command kCommands[] = {
    {"dat", pack_dat_main, "dat OUT.dat (--image IMAGE | --key HEX)... FILE..."},
    {"zip", pack_zip_main, "zip OUT.zip [MEMBER=]FILE..."},
    {"texts", pack_texts_main, "texts OUT PLAYER TEXTS.txt [--scramble]"},
};

int usage() {
  std::fprintf(stderr, "usage:\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  ornpack %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  return usage();
}
