// The animation built-ins: start_fli, frame_fli, end_fli, reset_fli.
#include <string>

#include "anim/fli.h"
#include "files/lookup.h"
#include "runtime/builtin.h"
#include "runtime/errors.h"
#include "runtime/player.h"

namespace ornqx::builtin {

// start_fli(name, x, y): opens the animation; the result is always 0. The
// frames go to the top-left corner of the background whatever x and y say,
// as the games made for this player expect.
void start_fli(Player& p) {
  char scratch[2];
  const std::string name(text_arg(p, arg(p, 3, 0), scratch));
  // The handle the lookup opened is the one played: it also serves names
  // found in the appended archive, which have no path to open again.
  std::FILE* file = open_resource(p, name.c_str());
  if (!file) {
    raise_error(p, error::bad_animation_file);
  } else if (start_fli_file(p, file) == 0) {
    raise_error(p, error::animation_not_found);  // not an animation: nothing is left open
  } else {
    p.fli.name = name;
  }
  ret(p, 3, 0);
}

void frame_fli(Player& p) { ret(p, 0, next_fli_frame(p)); }

void end_fli(Player& p) {
  end_fli_file(p);
  ret(p, 0, 0);
}

// reset_fli: the open animation starts again from its first frame.
void reset_fli(Player& p) {
  rewind_fli(p);
  ret(p, 0, 0);
}

}  // namespace ornqx::builtin
