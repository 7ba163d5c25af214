// mkres map IN.png OUT.map [-p X,Y]...: one graphic; the first point is its
// centre. Points given here replace those carried by the PNG.
#include "cli.h"

namespace mkres {

int cmd_map(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::vector<Point> points;
  bool points_given = false;
  for (size_t i = 0; i < args.size(); i++) {
    if (args[i] == "-p") {
      Point p;
      if (i + 1 >= args.size() || !parse_point(args[i + 1], p)) return fail("-p wants X,Y");
      points.push_back(p);
      points_given = true;
      i++;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return usage_error("usage: mkres map IN.png OUT.map [-p X,Y]...");
  Graphic g;
  Palette pal;
  if (!load_png(files[0], g, pal)) return 1;
  if (points_given) g.points = points;
  std::string error;
  if (!write_file(files[1], map_bytes(g, pal), error)) return fail(error);
  return 0;
}

}  // namespace mkres
