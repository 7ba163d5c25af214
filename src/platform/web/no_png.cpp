// The browser build leaves libpng out: captures (ORNQX_CAPTURE) are for
// test runs of the desktop player, and say so here instead of writing.
#include "platform/platform.h"

namespace ornqx {

bool write_indexed_png(const char*, const uint8_t*, int, int, const uint8_t*, std::string& error) {
  error = "captures are not part of the browser build";
  return false;
}

bool write_indexed_png(std::FILE*, const uint8_t*, int, int, const uint8_t*, std::string& error) {
  error = "PNG pictures are not part of the browser build";
  return false;
}

}  // namespace ornqx
