// mkres fpg OUT.fpg [--palette FILE] CODE=IN.png[@X,Y]...: a collection of
// graphics sharing one palette, that of --palette or else of the first
// picture; pictures drawn with another palette are remapped to it.
#include <set>
#include <stdexcept>

#include "cli.h"

namespace mkres {

namespace {

// CODE=FILE[@X,Y]...
bool parse_entry(const std::string& text, Graphic& g, Palette& pal) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) return fail("entry \"" + text + "\" is not CODE=FILE.png"), false;
  int code;
  try {
    size_t used;
    code = std::stoi(text.substr(0, eq), &used);
    if (used != eq) throw std::invalid_argument("code");
  } catch (const std::exception&) {
    return fail("entry \"" + text + "\": bad code"), false;
  }
  if (code < 1 || code > 999) return fail("entry \"" + text + "\": codes are 1 to 999"), false;
  std::string rest = text.substr(eq + 1);
  size_t at = rest.find('@');
  std::string path = rest.substr(0, at);
  if (!load_png(path, g, pal)) return false;
  g.code = code;
  size_t slash = path.find_last_of('/');
  g.filename = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (at != std::string::npos) {
    g.points.clear();
    while (at != std::string::npos) {
      size_t next = rest.find('@', at + 1);
      Point p;
      if (!parse_point(rest.substr(at + 1, next == std::string::npos ? next : next - at - 1), p))
        return fail("entry \"" + text + "\": points are @X,Y"), false;
      g.points.push_back(p);
      at = next;
    }
  }
  return true;
}

}  // namespace

int cmd_fpg(const std::vector<std::string>& args) {
  if (args.empty()) return usage_error("usage: mkres fpg OUT.fpg [--palette FILE] CODE=IN.png[@X,Y]...");
  Palette pal{};
  bool have_palette = false;
  std::vector<Graphic> graphics;
  std::set<int> codes;
  for (size_t i = 1; i < args.size(); i++) {
    if (args[i] == "--palette") {
      if (i + 1 >= args.size() || !load_palette(args[i + 1], pal)) return fail("--palette wants a file with a palette");
      have_palette = true;
      i++;
      continue;
    }
    Graphic g;
    Palette own;
    if (!parse_entry(args[i], g, own)) return 1;
    if (!codes.insert(g.code).second) return fail("code " + std::to_string(g.code) + " given twice");
    if (!have_palette) {
      pal = own;
      have_palette = true;
    } else if (own != pal) {
      remap(g, own, pal);
    }
    graphics.push_back(std::move(g));
  }
  std::string error;
  if (!write_file(args[0], fpg_bytes(graphics, pal), error)) return fail(error);
  return 0;
}

}  // namespace mkres
