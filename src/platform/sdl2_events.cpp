// SDL2 event -> InputEvent. Kept in one function so that the input layer's
// needs (key codes, text, pointer, joystick) are met in one place.
#include "platform/sdl2_events.h"

#include "platform/sdl2_keys.h"
#include "platform/sdl2_library.h"

namespace ornqx {

bool translate_sdl_event(const SDL_Event& e, const PointerMap& map, InputEvent& out) {
  out = InputEvent{};
  switch (e.type) {
    case SDL_QUIT:
      out.kind = EventKind::quit;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      out.kind = e.type == SDL_KEYDOWN ? EventKind::key_down : EventKind::key_up;
      const KeyCode code = translate_sdl_key(e.key.keysym.sym, e.key.keysym.scancode);
      out.key = code.key;
      out.hardware = code.hardware;
      out.repeat = e.key.repeat != 0;
      out.mods = translate_sdl_mods(e.key.keysym.mod);
      return true;
    }
    case SDL_TEXTINPUT: {
      // Only single 7-bit characters are typed text for the program.
      const auto c = static_cast<unsigned char>(e.text.text[0]);
      if (c == 0 || c >= 128 || e.text.text[1] != 0) return false;
      out.kind = EventKind::text;
      out.text = c;
      return true;
    }
    case SDL_MOUSEMOTION:
      out.kind = EventKind::mouse_move;
      map.to_game(e.motion.x, e.motion.y, out.x, out.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::button_down : EventKind::button_up;
      out.which = e.button.button;
      map.to_game(e.button.x, e.button.y, out.x, out.y);
      return true;
    case SDL_JOYAXISMOTION:
      out.kind = EventKind::joy_axis;
      out.which = e.jaxis.axis;
      out.value = e.jaxis.value;
      return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      out.kind = e.type == SDL_JOYBUTTONDOWN ? EventKind::joy_button_down : EventKind::joy_button_up;
      out.which = e.jbutton.button;
      return true;
    case SDL_JOYHATMOTION:
      out.kind = EventKind::joy_hat;
      out.which = e.jhat.hat;
      out.value = e.jhat.value;
      return true;
    default:
      return false;
  }
}

}  // namespace ornqx
