// SDL2 event -> InputEvent: the input layer's needs (key codes, text,
// pointer, joystick) met in one place, one function per kind of device.
#include "platform/sdl2_events.h"

#include "platform/sdl2_keys.h"
#include "platform/sdl2_library.h"

namespace ornqx {

namespace {

void key_event(const SDL_KeyboardEvent& e, InputEvent& out) {
  out.kind = e.type == SDL_KEYDOWN ? EventKind::key_down : EventKind::key_up;
  // The scan code matters only for a symbol that translate_sdl_key has no name for: the key is
  // then Key::other, and its hardware byte comes from the scan code.
  const KeyCode code = translate_sdl_key(e.keysym.sym, e.keysym.scancode);
  out.key = code.key;
  out.hardware = code.hardware;
  out.repeat = e.repeat != 0;
  out.mods = translate_sdl_mods(e.keysym.mod);
}

// Only single 7-bit characters are typed text for the program.
bool text_event(const SDL_TextInputEvent& e, InputEvent& out) {
  // The cast must come before the range test: where char is signed, a UTF-8 byte such as 0xC3
  // would be negative and pass as below 128.
  const auto c = static_cast<unsigned char>(e.text[0]);
  // Empty text is refused before the second byte is looked at. "a" passes; "ab" fails on its
  // second byte, and an accented letter fails on its first.
  if (c == 0 || c >= 128 || e.text[1] != 0) return false;
  out.kind = EventKind::text;
  out.text = c;
  return true;
}

bool pointer_event(const SDL_Event& e, const PointerMap& map, InputEvent& out) {
  if (e.type == SDL_MOUSEMOTION) {
    out.kind = EventKind::mouse_move;
    map.to_game(e.motion.x, e.motion.y, out.x, out.y);
    return true;
  }
  // The caller sends only motion and the two button types here, so what is neither motion nor a
  // press is taken as a release.
  out.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::button_down : EventKind::button_up;
  out.which = e.button.button;
  map.to_game(e.button.x, e.button.y, out.x, out.y);
  return true;
}

bool joystick_event(const SDL_Event& e, InputEvent& out) {
  switch (e.type) {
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
    // This rests on the case list in translate_sdl_event: another joystick type added there
    // without a case here would be read as a hat.
    default:  // SDL_JOYHATMOTION
      out.kind = EventKind::joy_hat;
      out.which = e.jhat.hat;
      out.value = e.jhat.value;
      return true;
  }
}

// The window's focus; other window events are the backend's own.
bool window_event(const SDL_WindowEvent& e, InputEvent& out) {
  if (e.event != SDL_WINDOWEVENT_FOCUS_GAINED && e.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
  out.kind = e.event == SDL_WINDOWEVENT_FOCUS_GAINED ? EventKind::focus_gained : EventKind::focus_lost;
  return true;
}

}  // namespace

bool translate_sdl_event(const SDL_Event& e, const PointerMap& map, InputEvent& out) {
  // The reset comes first because each handler fills only the fields of its own kind. It also
  // means that `out` loses its old content even when the result is false.
  out = InputEvent{};
  switch (e.type) {
    case SDL_QUIT: out.kind = EventKind::quit; return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key_event(e.key, out); return true;
    case SDL_TEXTINPUT: return text_event(e.text, out);
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return pointer_event(e, map, out);
    case SDL_JOYAXISMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYHATMOTION: return joystick_event(e, out);
    case SDL_WINDOWEVENT: return window_event(e.window, out);
    default: return false;
  }
}

}  // namespace ornqx
