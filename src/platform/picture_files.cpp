// Picture files written from what is on screen: indexed PNG captures and
// BMP frame recordings.
#include <SDL.h>
#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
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
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // Row pointers live outside the setjmp scope so that a longjmp skips no
  // destructor that matters.
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; y++) rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * w);
  png_color colours[256];
  for (int i = 0; i < 256; i++) {
    colours[i].red = static_cast<png_byte>((palette6[i * 3] & 63) * 4);
    colours[i].green = static_cast<png_byte>((palette6[i * 3 + 1] & 63) * 4);
    colours[i].blue = static_cast<png_byte>((palette6[i * 3 + 2] & 63) * 4);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "write failed";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  // Captures are for comparing, not for keeping: fast compression.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(f) != 0) {
    error = "write failed";
    return false;
  }
  return true;
}

bool write_picture_bmp(const char* path, const Picture& picture, std::string& error) {
  if (picture.w < 1 || picture.h < 1 || picture.pixels.size() < static_cast<size_t>(picture.w) * picture.h) {
    error = "nothing on screen yet";
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.pixels.data()), picture.w,
                                                            picture.h, 8, picture.w, SDL_PIXELFORMAT_INDEX8);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  SDL_Color colours[256];
  for (int i = 0; i < 256; i++) {
    colours[i].r = static_cast<Uint8>((picture.palette6[i * 3] & 63) * 4);
    colours[i].g = static_cast<Uint8>((picture.palette6[i * 3 + 1] & 63) * 4);
    colours[i].b = static_cast<Uint8>((picture.palette6[i * 3 + 2] & 63) * 4);
    colours[i].a = 255;
  }
  SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
  // Created exclusively, as snapshots are: a file or link already under the
  // name (an earlier run's recording, or a link planted there) is removed
  // first, never written through.
  std::remove(path);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (!f) {
    error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    SDL_FreeSurface(surface);
    return false;
  }
  SDL_RWops* out = SDL_RWFromFP(f, SDL_TRUE);  // closes the file when done
  if (!out) std::fclose(f);
  const bool ok = out && SDL_SaveBMP_RW(surface, out, 1) == 0;
  if (!ok) error = SDL_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace ornqx
