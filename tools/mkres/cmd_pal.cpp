// mkres pal IN -o OUT.pal: a palette file from a PNG (a true-colour one gets
// a palette made for it) or from a MAP, FPG, PAL or FNT file.
#include "cli.h"

namespace mkres {

int cmd_pal(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres pal IN -o OUT.pal";
  toolcli::CommandLine cl;
  if (!read_args(args, {}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(-1);
  if (cl.positional().size() != 1 || out.empty()) return usage_error(usage);
  Palette pal;
  if (!load_palette(cl.positional()[0], pal)) return toolcli::kFailed;
  std::string error;
  if (!write_file(out, pal_bytes(pal), error)) return fail(error);
  return toolcli::kDone;
}

}  // namespace mkres
