/*
 * Shared helpers for the mkres commands: reporting errors, reading arguments, and loading pictures
 * and palettes. The functions returning bool print their own message before returning false, so
 * callers only need to pass on an exit status.
 */
#include "cli.h"

#include "quantise.h"

#include <cstdio>
#include <algorithm>

namespace mkres {

int fail(const std::string& message) {
  std::fprintf(stderr, "mkres: %s\n", message.c_str());
  return toolcli::kFailed;
}

int usage_error(const std::string& message) {
  fail(message);
  return toolcli::kBadCommandLine;
}

bool read_args(const std::vector<std::string>& args, std::initializer_list<toolcli::Option> options,
               const std::string& usage, toolcli::CommandLine& cl) {
  // This list may go away after parsing, because cl keeps copies of the option names.
  std::vector<toolcli::Option> all(options);
  all.push_back(toolcli::kOutput);
  if (cl.parse(args, all)) return true;
  usage_error(cl.error() + "\n" + usage);
  return false;
}

bool parse_point(const std::string& text, Point& p) {
  long x, y;
  // Stays -1 unless both numbers were read. For "3,4x" it becomes 3 while the text has 4
  // characters, so trailing text is refused.
  int used = -1;
  if (std::sscanf(text.c_str(), "%ld,%ld%n", &x, &y, &used) != 2 || used != static_cast<int>(text.size()))
    return false;
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
  p = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  return true;
}

bool load_picture(const std::string& path, const Palette* target, Graphic& g, Palette& pal, bool keep_indexed) {
  std::string error;
  TrueColourPicture true_colour;
  if (!read_png(path, g, pal, error, &true_colour)) return fail(error), false;
  if (g.width > 0) {
    // The picture keeps its own palette in pal here, and target is ignored. True-colour pictures
    // don't reach this test.
    if (keep_indexed) return true;
    // Must come before pal is replaced, because remap needs the palette that the pixels still
    // refer to.
    if (target && *target != pal) remap(g, pal, *target);
    if (target) pal = *target;
    return true;
  }
  if (target) pal = *target;
  else if (!make_palette({&true_colour}, pal, error)) return fail(path + ": " + error), false;
  if (!quantise_to(true_colour, pal, g, error)) return fail(path + ": " + error), false;
  return true;
}

bool load_palette(const std::string& path, Palette& pal) {
  std::string error;
  std::vector<uint8_t> bytes;
  if (!read_file(path, bytes, error)) return fail(error), false;
  // The kind of file is told by its first bytes, not its extension. A PNG is then read again by
  // load_picture, and with no target a true-colour one gets a palette made from its own colours.
  static const uint8_t png_magic[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::equal(png_magic, png_magic + 8, bytes.begin())) {
    Graphic ignored;
    return load_picture(path, nullptr, ignored, pal);
  }
  if (parse_pal(bytes, pal, error)) return true;
  fail(path + ": " + error);
  return false;
}

}  // namespace mkres
