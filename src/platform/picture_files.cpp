// Picture files written from what is on screen: BMP frame recordings (the
// indexed PNG captures are in picture_png.cpp).
#include <SDL.h>

#include "platform/platform.h"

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
  const bool ok = SDL_SaveBMP(surface, path) == 0;
  if (!ok) error = SDL_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace ornqx
