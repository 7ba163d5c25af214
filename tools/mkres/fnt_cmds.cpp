// mkres fnt IN.png OUT.fnt [--spacing N]: a font from a picture of 16 x 16
// character cells (the picture's palette becomes the font's), N blank
// columns (default 1) after each character's ink.
// mkres fnt-png IN.fnt OUT.png: a font back to such a sheet.
// mkres fnt-ttf FONT.ttf SIZE OUT.fnt [--ink N] [--palette FILE] [--chars A-B]:
// a TrueType font rendered at SIZE pixels, its ink in palette index N.
#include <cstdlib>

#include "cli.h"
#include "fnt.h"

namespace mkres {

namespace {
bool parse_int(const std::string& s, int lo, int hi, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

int cmd_fnt(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  int spacing = 1;
  for (size_t i = 0; i < args.size(); i++) {
    if (args[i] == "--spacing") {
      if (i + 1 >= args.size() || !parse_int(args[i + 1], 0, 64, spacing)) return fail("--spacing wants 0..64");
      i++;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return usage_error("usage: mkres fnt IN.png OUT.fnt [--spacing N]");
  Graphic sheet;
  Palette pal;
  if (!load_png(files[0], sheet, pal)) return 1;
  Font font;
  std::string error;
  if (!font_from_grid(sheet, spacing, font, error)) return fail(files[0] + ": " + error);
  if (!write_file(files[1], fnt_bytes(font, pal), error)) return fail(error);
  return 0;
}

int cmd_fnt_png(const std::vector<std::string>& args) {
  if (args.size() != 2) return usage_error("usage: mkres fnt-png IN.fnt OUT.png");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_file(args[0], bytes, error)) return fail(error);
  Font font;
  Palette pal;
  if (!parse_fnt(bytes, font, pal, error)) return fail(args[0] + ": " + error);
  if (!write_png(args[1], grid_from_font(font), pal, error)) return fail(error);
  return 0;
}

int cmd_fnt_ttf(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  int ink = 255, first = 32, last = 255;
  std::string palette_file;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    if (a == "--ink" || a == "--palette" || a == "--chars") {
      if (i + 1 >= args.size()) return fail(a + " wants a value");
      const std::string& v = args[++i];
      if (a == "--ink" && !parse_int(v, 1, 255, ink)) return fail("--ink wants a palette index 1..255");
      if (a == "--palette") palette_file = v;
      if (a == "--chars") {
        size_t dash = v.find('-');
        if (dash == std::string::npos || !parse_int(v.substr(0, dash), 0, 255, first) ||
            !parse_int(v.substr(dash + 1), 0, 255, last) || first > last)
          return fail("--chars wants A-B, two codes 0..255");
      }
    } else {
      files.push_back(a);
    }
  }
  int size = 0;
  if (files.size() != 3) return usage_error("usage: mkres fnt-ttf FONT.ttf SIZE OUT.fnt [--ink N] [--palette FILE] [--chars A-B]");
  if (!parse_int(files[1], 4, 200, size)) return fail("SIZE wants a pixel size 4..200");
  Palette pal = test_palette();
  if (!palette_file.empty() && !load_palette(palette_file, pal)) return 1;

  Font font;
  std::string error;
  if (!render_ttf_font(files[0], size, static_cast<uint8_t>(ink), first, last, font, error)) return fail(error);
  if (!write_file(files[2], fnt_bytes(font, pal), error)) return fail(error);
  return 0;
}

}  // namespace mkres
