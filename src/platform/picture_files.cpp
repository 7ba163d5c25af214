// Indexed PNG captures of what is on screen.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/platform.h"

namespace ornqx {

namespace {

struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

}  // namespace

bool write_indexed_png(const char* path, const uint8_t* pixels, int w, int h, const uint8_t* palette6,
                       std::string& error) {
  if (w < 1 || h < 1) {
    error = "empty picture";
    return false;
  }
  std::FILE* f = std::fopen(path, "wb");
  if (!f) {
    error = "cannot create the file";
    return false;
  }
  FileCloser closer{f};
  return write_indexed_png(f, pixels, w, h, palette6, error);
}

namespace {

// The palette as PNG colours: 6-bit components scaled to 8 bits.
void png_colours(const uint8_t* palette6, png_color (&colours)[256]) {
  for (int i = 0; i < 256; i++) {
    colours[i].red = static_cast<png_byte>((palette6[i * 3] & 63) * 4);
    colours[i].green = static_cast<png_byte>((palette6[i * 3 + 1] & 63) * 4);
    colours[i].blue = static_cast<png_byte>((palette6[i * 3 + 2] & 63) * 4);
  }
}

// One libpng write of the picture. libpng reports a failure by a longjmp
// back here, so this function holds no object with a destructor.
bool write_png_stream(png_structp png, png_infop info, std::FILE* f, png_bytep* rows, int w, int h,
                      const png_color* colours) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  // Captures are for comparing, not for keeping: fast compression.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool write_indexed_png(std::FILE* f, const uint8_t* pixels, int w, int h, const uint8_t* palette6,
                       std::string& error) {
  if (w < 1 || h < 1) {
    error = "empty picture";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; y++) rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * w);
  png_color colours[256];
  png_colours(palette6, colours);
  const bool written = write_png_stream(png, info, f, rows.data(), w, h, colours);
  png_destroy_write_struct(&png, &info);
  if (!written || std::fflush(f) != 0) {
    error = "write failed";
    return false;
  }
  return true;
}

}  // namespace ornqx
