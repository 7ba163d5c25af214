// mkres fnt IN.png -o OUT.fnt [--spacing N]: a font from a picture of 16 x 16
// character cells (the picture's palette becomes the font's; a true-colour
// picture gets a palette made for it), N blank columns (default 1) after
// each character's ink.
// mkres fnt-png IN.fnt -o OUT.png: a font back to such a sheet.
// mkres fnt-ttf FONT.ttf SIZE -o OUT.fnt [--ink N|R,G,B|#RRGGBB] [--palette FILE] [--chars A-B]:
// a TrueType font rendered at SIZE pixels, its ink in palette entry N or in
// the entry nearest to the colour asked for.
#include <cstdio>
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

// An ink colour asked for as R,G,B or #RRGGBB, 8-bit components as paint
// programs show them; false when the text is neither.
bool parse_colour(const std::string& s, int rgb[3]) {
  if (s.size() == 7 && s[0] == '#') {
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    if (*end) return false;
    rgb[0] = static_cast<int>(v >> 16 & 0xFF), rgb[1] = static_cast<int>(v >> 8 & 0xFF), rgb[2] = static_cast<int>(v & 0xFF);
    return true;
  }
  int used = -1;
  return std::sscanf(s.c_str(), "%d,%d,%d%n", &rgb[0], &rgb[1], &rgb[2], &used) == 3 &&
         used == static_cast<int>(s.size()) && rgb[0] >= 0 && rgb[0] <= 255 && rgb[1] >= 0 && rgb[1] <= 255 &&
         rgb[2] >= 0 && rgb[2] <= 255;
}

// Ink no more than this far (in 6-bit steps, on every component) from
// colour 0 cannot be told from it: text drawn on the cleared screen, which
// shows colour 0, would not be seen.
constexpr int kInvisibleStep = 2;

bool invisible_against_colour_0(const Palette& pal, int ink) {
  for (int k = 0; k < 3; k++)
    if (std::abs(pal[3 * static_cast<size_t>(ink) + k] - pal[k]) > kInvisibleStep) return false;
  return true;
}

}  // namespace

int cmd_fnt(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres fnt IN.png -o OUT.fnt [--spacing N]";
  toolcli::CommandLine cl;
  if (!read_args(args, {{"--spacing", true}}, usage, cl)) return toolcli::kBadCommandLine;
  int spacing = 1;
  if (auto v = cl.value("--spacing"); v && !parse_int(*v, 0, 64, spacing)) return usage_error("--spacing wants 0..64");
  const std::string out = cl.take_output(-1);
  if (cl.positional().size() != 1 || out.empty()) return usage_error(usage);
  const std::string& in = cl.positional()[0];
  Graphic sheet;
  Palette pal;
  if (!load_picture(in, nullptr, sheet, pal)) return toolcli::kFailed;
  Font font;
  std::string error;
  if (!font_from_grid(sheet, spacing, font, error)) return fail(in + ": " + error);
  if (!write_file(out, fnt_bytes(font, pal), error)) return fail(error);
  return toolcli::kDone;
}

int cmd_fnt_png(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres fnt-png IN.fnt -o OUT.png";
  toolcli::CommandLine cl;
  if (!read_args(args, {}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(-1);
  if (cl.positional().size() != 1 || out.empty()) return usage_error(usage);
  const std::string& in = cl.positional()[0];
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_file(in, bytes, error)) return fail(error);
  Font font;
  Palette pal;
  if (!parse_fnt(bytes, font, pal, error)) return fail(in + ": " + error);
  if (!write_png(out, grid_from_font(font), pal, error)) return fail(error);
  return toolcli::kDone;
}

int cmd_fnt_ttf(const std::vector<std::string>& args) {
  const std::string usage =
      "usage: mkres fnt-ttf FONT.ttf SIZE -o OUT.fnt [--ink N|R,G,B|#RRGGBB] [--palette FILE] [--chars A-B]";
  toolcli::CommandLine cl;
  if (!read_args(args, {{"--ink", true}, {"--palette", true}, {"--chars", true}}, usage, cl))
    return toolcli::kBadCommandLine;
  int first = 32, last = 255;
  if (auto v = cl.value("--chars")) {
    size_t dash = v->find('-');
    if (dash == std::string::npos || !parse_int(v->substr(0, dash), 0, 255, first) ||
        !parse_int(v->substr(dash + 1), 0, 255, last) || first > last)
      return usage_error("--chars wants A-B, two codes 0..255");
  }
  int ink = 255;
  int colour[3];
  const std::optional<std::string> ink_text = cl.value("--ink");
  const bool ink_by_colour = ink_text && parse_colour(*ink_text, colour);
  if (ink_text && !ink_by_colour && !parse_int(*ink_text, 1, 255, ink))
    return usage_error("--ink wants a palette entry 1..255, a colour R,G,B (0..255 each) or #RRGGBB");
  const std::string out = cl.take_output(-1);
  int size = 0;
  if (cl.positional().size() != 2 || out.empty()) return usage_error(usage);
  if (!parse_int(cl.positional()[1], 4, 200, size)) return usage_error("SIZE wants a pixel size 4..200");
  Palette pal = test_palette();
  if (auto file = cl.value("--palette"); file && !load_palette(*file, pal)) return toolcli::kFailed;
  if (ink_by_colour) ink = nearest_colour(pal, colour[0] >> 2, colour[1] >> 2, colour[2] >> 2);
  if (invisible_against_colour_0(pal, ink)) {
    // Shown as 8-bit components, as the colours are asked for.
    auto shown = [&](int c, int k) { return pal[3 * static_cast<size_t>(c) + static_cast<size_t>(k)] * 4; };
    std::fprintf(stderr,
                 "mkres: warning: the ink, colour %d (%d,%d,%d), cannot be told from colour 0 (%d,%d,%d): "
                 "the text will not be seen on a cleared screen\n",
                 ink, shown(ink, 0), shown(ink, 1), shown(ink, 2), shown(0, 0), shown(0, 1), shown(0, 2));
  }
  Font font;
  std::string error;
  if (!render_ttf_font(cl.positional()[0], size, static_cast<uint8_t>(ink), first, last, font, error))
    return fail(error);
  if (!write_file(out, fnt_bytes(font, pal), error)) return fail(error);
  return toolcli::kDone;
}

}  // namespace mkres
