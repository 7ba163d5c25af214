// mkres png IN [CODE] -o OUT.png and mkres list IN: reading resource files back.
#include <cstdio>
#include <cstdlib>

#include "cli.h"
#include "graphics/fonts.h"

namespace mkres {

namespace {

// Both commands read the whole input into memory, tell its type from its leading bytes and hand it
// to the matching parser. The png command reduces what it gets to one graphic and one palette for
// write_png; the list command prints a text summary on standard output. Fonts are known to the
// list command only, which tests for them before it calls kind_of. Faults end in fail or
// usage_error, whose result becomes the exit status.
enum class Kind { map, fpg, pal, other };

// Only the three-letter tag is looked at; the parse functions called afterwards report whatever
// else is wrong with the file.
Kind kind_of(const std::vector<uint8_t>& b) {
  if (b.size() < 3) return Kind::other;
  std::string tag(b.begin(), b.begin() + 3);
  return tag == "map" ? Kind::map : tag == "fpg" ? Kind::fpg : tag == "pal" ? Kind::pal : Kind::other;
}

// A 16 x 16 picture of the palette, one pixel per colour.
Graphic swatch() {
  Graphic g = solid(16, 16, 0);
  // Pixel index equals colour index, so colour 200 lands in row 12, column 8.
  for (int i = 0; i < 256; i++) g.pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return g;
}

// Gives for example: 32x16 (5,7) "door". Points and description are left out when the graphic has
// none.
std::string describe(const Graphic& g) {
  std::string s = std::to_string(g.width) + "x" + std::to_string(g.height);
  for (const Point& p : g.points) s += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  if (!g.description.empty()) s += " \"" + g.description + "\"";
  return s;
}

// A font as the player reads it (its own checks of the character table:
// a character whose record points outside the file is absent), its metrics,
// then one line per character: code, the character when it is printable
// ASCII, size and top row.
int list_font(const std::vector<uint8_t>& bytes) {
  ornqx::Glyph glyphs[256];
  ornqx::FontInfo info;
  ornqx::check_font_table(bytes.data(), bytes.size(), glyphs, info);
  int count = 0;
  // Width above 0 marks a character as present, here and in the loop below, so the count printed
  // first matches the number of lines that follow.
  for (int c = 0; c < 256; c++) count += glyphs[c].width > 0;
  std::printf("fnt %d characters, height %d, average width %d, space width %d\n", count, info.max_height,
              info.average_width, info.space_width);
  for (int c = 0; c < 256; c++) {
    const ornqx::Glyph& g = glyphs[c];
    if (g.width <= 0) continue;
    // Space (32) and codes from 127 up are shown by number alone.
    std::string shown = c > 32 && c < 127 ? std::string(" '") + static_cast<char>(c) + "'" : std::string();
    std::printf("%d%s %dx%d top %d\n", c, shown.c_str(), g.width, g.height, g.top);
  }
  return toolcli::kDone;
}

bool parse_code(const std::string& text, int& code) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // An empty text needs its own test because strtol would leave `end` on the terminator, as after
  // a good number. `code` is left untouched on failure.
  if (text.empty() || *end || v < 0 || v > 999) return false;
  code = static_cast<int>(v);
  return true;
}

}  // namespace

int cmd_png(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres png IN [CODE] -o OUT.png";
  toolcli::CommandLine cl;
  if (!read_args(args, {}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(1);
  const std::vector<std::string>& in = cl.positional();
  if (in.empty() || in.size() > 2 || out.empty()) return usage_error(usage);
  // -1 lies outside what parse_code accepts, so it can stand for "not given". CODE is checked for
  // every input type but selects a graphic only in an FPG.
  int asked_code = -1;  // the first graphic unless CODE is given
  if (in.size() == 2 && !parse_code(in[1], asked_code))
    return usage_error("CODE wants a number 0..999, not \"" + in[1] + "\"");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_file(in[0], bytes, error)) return fail(error);
  Graphic g;
  Palette pal;
  switch (kind_of(bytes)) {
    case Kind::map:
      if (!parse_map(bytes, g, pal, error)) return fail(in[0] + ": " + error);
      break;
    case Kind::fpg: {
      std::vector<Graphic> all;
      if (!parse_fpg(bytes, all, pal, error)) return fail(in[0] + ": " + error);
      if (all.empty()) return fail(in[0] + ": no graphics");
      // The default is the first record's code, not the record itself: with codes 5, 7, 5 and no
      // CODE, the third record is written, because the search below runs to the end.
      const int code = asked_code >= 0 ? asked_code : all.front().code;
      const Graphic* found = nullptr;
      for (const Graphic& each : all)
        if (each.code == code) found = &each;  // a later record replaces an earlier one
      if (!found) return fail(in[0] + ": no graphic with code " + std::to_string(code));
      // Copied, since `found` points into `all`, which is gone after this case.
      g = *found;
      break;
    }
    case Kind::pal:
      if (!parse_pal(bytes, pal, error)) return fail(in[0] + ": " + error);
      g = swatch();
      break;
    case Kind::other:
      return fail(in[0] + ": not a MAP, FPG or PAL file");
  }
  if (!write_png(out, g, pal, error)) return fail(error);
  return toolcli::kDone;
}

int cmd_list(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres list IN";
  toolcli::CommandLine cl;
  if (!read_args(args, {}, usage, cl)) return toolcli::kBadCommandLine;
  if (cl.positional().size() != 1) return usage_error(usage);
  const std::string& in = cl.positional()[0];
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_file(in, bytes, error)) return fail(error);
  // Must come before the switch: kind_of has no value for fonts and would report them as `other`.
  if (ornqx::is_fnt(bytes)) return list_font(bytes);
  Graphic g;
  Palette pal;
  std::vector<Graphic> all;
  switch (kind_of(bytes)) {
    case Kind::map:
      if (!parse_map(bytes, g, pal, error)) return fail(in + ": " + error);
      std::printf("map %s\n", describe(g).c_str());
      return toolcli::kDone;
    case Kind::fpg:
      if (!parse_fpg(bytes, all, pal, error)) return fail(in + ": " + error);
      std::printf("fpg %zu graphics\n", all.size());
      // Every record gets a line, so a code that occurs twice is listed twice, whereas the png
      // command picks the last.
      for (const Graphic& each : all) std::printf("%d %s\n", each.code, describe(each).c_str());
      return toolcli::kDone;
    case Kind::pal:
      if (!parse_pal(bytes, pal, error)) return fail(in + ": " + error);
      std::printf("pal\n");
      return toolcli::kDone;
    case Kind::other:
      break;
  }
  return fail(in + ": not a MAP, FPG, PAL or FNT file");
}

}  // namespace mkres
