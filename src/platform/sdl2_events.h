// Translation of SDL2 events into the player's neutral input events.
#pragma once
#include <SDL.h>

#include "platform/platform.h"
#include "platform/sdl2_view.h"

namespace ornqx {

// True when `e` gives an input event (written to `out`); false for events
// the player does not use (they are ignored).
bool translate_sdl_event(const SDL_Event& e, const PointerMap& map, InputEvent& out);

}  // namespace ornqx
