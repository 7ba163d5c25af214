// mkres png IN OUT.png [CODE] and mkres list IN: reading resource files back.
#include <cstdio>

#include "cli.h"

namespace mkres {

namespace {

enum class Kind { map, fpg, pal, other };

Kind kind_of(const std::vector<uint8_t>& b) {
  if (b.size() < 3) return Kind::other;
  std::string tag(b.begin(), b.begin() + 3);
  return tag == "map" ? Kind::map : tag == "fpg" ? Kind::fpg : tag == "pal" ? Kind::pal : Kind::other;
}

// A 16 x 16 picture of the palette, one pixel per colour.
Graphic swatch() {
  Graphic g = solid(16, 16, 0);
  for (int i = 0; i < 256; i++) g.pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return g;
}

std::string describe(const Graphic& g) {
  std::string s = std::to_string(g.width) + "x" + std::to_string(g.height);
  for (const Point& p : g.points) s += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  if (!g.description.empty()) s += " \"" + g.description + "\"";
  return s;
}

}  // namespace

int cmd_png(const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3) return usage_error("usage: mkres png IN OUT.png [CODE]");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_file(args[0], bytes, error)) return fail(error);
  Graphic g;
  Palette pal;
  switch (kind_of(bytes)) {
    case Kind::map:
      if (!parse_map(bytes, g, pal, error)) return fail(args[0] + ": " + error);
      break;
    case Kind::fpg: {
      std::vector<Graphic> all;
      if (!parse_fpg(bytes, all, pal, error)) return fail(args[0] + ": " + error);
      if (all.empty()) return fail(args[0] + ": no graphics");
      int code = all.front().code;
      if (args.size() == 3) code = std::atoi(args[2].c_str());
      const Graphic* found = nullptr;
      for (const Graphic& each : all)
        if (each.code == code) found = &each;  // a later record replaces an earlier one
      if (!found) return fail(args[0] + ": no graphic with code " + std::to_string(code));
      g = *found;
      break;
    }
    case Kind::pal:
      if (!parse_pal(bytes, pal, error)) return fail(args[0] + ": " + error);
      g = swatch();
      break;
    case Kind::other:
      return fail(args[0] + ": not a MAP, FPG or PAL file");
  }
  if (!write_png(args[1], g, pal, error)) return fail(error);
  return 0;
}

int cmd_list(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage_error("usage: mkres list IN");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_file(args[0], bytes, error)) return fail(error);
  Graphic g;
  Palette pal;
  std::vector<Graphic> all;
  switch (kind_of(bytes)) {
    case Kind::map:
      if (!parse_map(bytes, g, pal, error)) return fail(args[0] + ": " + error);
      std::printf("map %s\n", describe(g).c_str());
      return 0;
    case Kind::fpg:
      if (!parse_fpg(bytes, all, pal, error)) return fail(args[0] + ": " + error);
      std::printf("fpg %zu graphics\n", all.size());
      for (const Graphic& each : all) std::printf("%d %s\n", each.code, describe(each).c_str());
      return 0;
    case Kind::pal:
      if (!parse_pal(bytes, pal, error)) return fail(args[0] + ": " + error);
      std::printf("pal\n");
      return 0;
    case Kind::other:
      break;
  }
  return fail(args[0] + ": not a MAP, FPG or PAL file");
}

}  // namespace mkres
