// mkres fpg CODE=IN.png[@X,Y]... -o OUT.fpg [--palette FILE]: a collection
// of graphics sharing one palette: that of --palette, or else that of the
// first picture when it is indexed, or else one made for all the true-colour
// pictures together. Pictures drawn with another palette are remapped to it;
// true-colour ones are quantised to it.
#include <set>
#include <stdexcept>

#include "cli.h"
#include "quantise.h"

namespace mkres {

namespace {

struct Entry {
  Graphic graphic;               // width 0 while the picture is true colour
  Palette palette{};             // an indexed picture's own
  TrueColourPicture true_colour;
};

// CODE=FILE[@X,Y]...: the entry and its picture; the exit status of a
// fault (2 for an entry written wrong, 1 for a picture that cannot be read).
int parse_entry(const std::string& text, Entry& e) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) return usage_error("entry \"" + text + "\" is not CODE=FILE.png");
  int code;
  try {
    size_t used;
    code = std::stoi(text.substr(0, eq), &used);
    if (used != eq) throw std::invalid_argument("code");
  } catch (const std::exception&) {
    return usage_error("entry \"" + text + "\": bad code");
  }
  if (code < 1 || code > 999) return usage_error("entry \"" + text + "\": codes are 1 to 999");
  std::string rest = text.substr(eq + 1);
  size_t at = rest.find('@');
  std::string path = rest.substr(0, at);
  std::vector<Point> points;
  for (size_t next = at; next != std::string::npos; at = next) {
    next = rest.find('@', at + 1);
    Point p;
    if (!parse_point(rest.substr(at + 1, next == std::string::npos ? next : next - at - 1), p))
      return usage_error("entry \"" + text + "\": points are @X,Y");
    points.push_back(p);
  }
  std::string error;
  if (!read_png(path, e.graphic, e.palette, error, &e.true_colour)) return fail(error);
  if (!points.empty()) e.graphic.points = e.true_colour.points = points;
  e.graphic.code = code;
  size_t slash = path.find_last_of('/');
  e.graphic.filename = path.substr(slash == std::string::npos ? 0 : slash + 1);
  return toolcli::kDone;
}

}  // namespace

int cmd_fpg(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres fpg CODE=IN.png[@X,Y]... -o OUT.fpg [--palette FILE]";
  toolcli::CommandLine cl;
  if (!read_args(args, {{"--palette", true}}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(0);
  if (out.empty()) return usage_error(usage);
  Palette pal{};
  bool have_palette = false;
  if (auto file = cl.value("--palette")) {
    if (!load_palette(*file, pal)) return toolcli::kFailed;
    have_palette = true;
  }
  std::vector<Entry> entries(cl.positional().size());
  std::set<int> codes;
  for (size_t i = 0; i < entries.size(); i++) {
    if (int status = parse_entry(cl.positional()[i], entries[i])) return status;
    if (!codes.insert(entries[i].graphic.code).second)
      return fail("code " + std::to_string(entries[i].graphic.code) + " given twice");
  }
  std::string error;
  if (!have_palette && !entries.empty() && entries[0].graphic.width > 0) {
    pal = entries[0].palette;
    have_palette = true;
  }
  if (!have_palette) {
    std::vector<const TrueColourPicture*> pictures;
    for (const Entry& e : entries)
      if (e.graphic.width == 0) pictures.push_back(&e.true_colour);
    if (!make_palette(pictures, pal, error)) return fail(error);
  }
  std::vector<Graphic> graphics;
  for (Entry& e : entries) {
    if (e.graphic.width > 0) {
      if (e.palette != pal) remap(e.graphic, e.palette, pal);
    } else {
      const int code = e.graphic.code;
      std::string filename = e.graphic.filename;
      if (!quantise_to(e.true_colour, pal, e.graphic, error)) return fail(filename + ": " + error);
      e.graphic.code = code;
      e.graphic.filename = filename;
    }
    graphics.push_back(std::move(e.graphic));
  }
  if (!write_file(out, fpg_bytes(graphics, pal), error)) return fail(error);
  return toolcli::kDone;
}

}  // namespace mkres
