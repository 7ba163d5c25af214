#include "cli.h"

#include <cstdio>
#include <algorithm>

namespace mkres {

int fail(const std::string& message) {
  std::fprintf(stderr, "mkres: %s\n", message.c_str());
  return 1;
}

int usage_error(const std::string& message) {
  fail(message);
  return 2;
}

bool parse_point(const std::string& text, Point& p) {
  long x, y;
  int used = -1;
  if (std::sscanf(text.c_str(), "%ld,%ld%n", &x, &y, &used) != 2 || used != static_cast<int>(text.size()))
    return false;
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
  p = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  return true;
}

bool load_png(const std::string& path, Graphic& g, Palette& pal) {
  std::string error;
  if (read_png(path, g, pal, error)) return true;
  fail(error);
  return false;
}

bool load_palette(const std::string& path, Palette& pal) {
  std::string error;
  std::vector<uint8_t> bytes;
  if (!read_file(path, bytes, error)) return fail(error), false;
  static const uint8_t png_magic[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::equal(png_magic, png_magic + 8, bytes.begin())) {
    Graphic ignored;
    return load_png(path, ignored, pal);
  }
  if (parse_pal(bytes, pal, error)) return true;
  fail(path + ": " + error);
  return false;
}

}  // namespace mkres
