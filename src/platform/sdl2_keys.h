// SDL2 key codes and modifier bits into the player's own.
#pragma once
#include <SDL.h>

#include "platform/keys.h"

namespace ornqx {

// The player's key for an SDL key code (the character the key gives),
// with SDL's scan code of the physical key for keys the player has no
// name for.
KeyCode translate_sdl_key(SDL_Keycode sym, SDL_Scancode scancode);
// SDL modifier bits (KMOD_*) into keymod bits.
uint32_t translate_sdl_mods(uint16_t mods);

}  // namespace ornqx
