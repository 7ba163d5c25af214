// mkres pal IN OUT.pal: a palette file.
#include "cli.h"

namespace mkres {

int cmd_pal(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage_error("usage: mkres pal IN OUT.pal");
  Palette pal;
  if (!load_palette(args[0], pal)) return 1;
  std::string error;
  if (!write_file(args[1], pal_bytes(pal), error)) return fail(error);
  return 0;
}

}  // namespace mkres
