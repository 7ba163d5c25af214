// BMP pictures of the screen (frame recording) through SDL's BMP writer.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl2_library.h"

namespace ornqx {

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
