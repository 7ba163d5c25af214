// The built-ins that load, make and release graphics and palettes.
#include "graphics/store.h"
#include "runtime/builtin.h"

namespace ornqx::builtin {

namespace {
// The caller supplies scratch because the returned view may refer to it, so the buffer has to
// outlive this call.
std::string_view name_arg(Player& p, int n, int i, char (&scratch)[2]) {
  return text_arg(p, arg(p, n, i), scratch);
}
}  // namespace

void load_fpg(Player& p) {
  char scratch[2];
  ret(p, 1, ornqx::load_fpg(p, name_arg(p, 1, 0, scratch)));
}

void unload_fpg(Player& p) {
  ornqx::unload_fpg(p, arg(p, 1, 0));
  // The script gets 0 whether or not the unload raised an error.
  ret(p, 1, 0);
}

void load_map(Player& p) {
  char scratch[2];
  ret(p, 1, ornqx::load_map(p, name_arg(p, 1, 0, scratch)));
}

void unload_map(Player& p) {
  int32_t code = arg(p, 1, 0);
  unload_runtime_graphic(p, code);
  // Hands back the code it was given, not a success flag.
  ret(p, 1, code);
}

void new_map(Player& p) {
  ret(p, 5, ornqx::new_map(p, arg(p, 5, 0), arg(p, 5, 1), arg(p, 5, 2), arg(p, 5, 3), arg(p, 5, 4)));
}

void load_pal(Player& p) {
  char scratch[2];
  ret(p, 1, ornqx::load_pal(p, name_arg(p, 1, 0, scratch)));
}

void force_pal(Player& p) {
  char scratch[2];
  int32_t v = arg(p, 1, 0);
  // An argument of 0 switches forcing off. The text is still fetched then, but force_pal returns
  // before using it.
  ret(p, 1, ornqx::force_pal(p, v == 0, text_arg(p, v, scratch)));
}

}  // namespace ornqx::builtin
