// mkres map IN.png -o OUT.map [-p X,Y]... [--palette FILE]: one graphic; the
// first point is its centre. Points given here replace those carried by the
// PNG. A true-colour picture is quantised to the palette of --palette, or
// else to a palette made for it.
#include "cli.h"

namespace mkres {

int cmd_map(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres map IN.png -o OUT.map [-p X,Y]... [--palette FILE]";
  toolcli::CommandLine cl;
  if (!read_args(args, {{"--point", true, "-p"}, {"--palette", true}}, usage, cl))
    return toolcli::kBadCommandLine;
  std::vector<Point> points;
  for (const std::string& v : cl.values("--point")) {
    Point p;
    if (!parse_point(v, p)) return usage_error("-p wants X,Y, not \"" + v + "\"");
    points.push_back(p);
  }
  const std::string out = cl.take_output(-1);
  if (cl.positional().size() != 1 || out.empty()) return usage_error(usage);
  Palette target;
  const bool have_target = cl.value("--palette") && load_palette(*cl.value("--palette"), target);
  if (cl.value("--palette") && !have_target) return toolcli::kFailed;
  Graphic g;
  Palette pal;
  if (!load_picture(cl.positional()[0], have_target ? &target : nullptr, g, pal)) return toolcli::kFailed;
  if (!points.empty()) g.points = points;
  std::string error;
  if (!write_file(out, map_bytes(g, pal), error)) return fail(error);
  return toolcli::kDone;
}

}  // namespace mkres
