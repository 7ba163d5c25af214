// Names as a program gives them: strings in the program's memory.
#include "files/names.h"
#include "runtime/builtin.h"
#include "runtime/player.h"

namespace ornqx {

void slashes_in_program_string(Player& p, int32_t text) {
  if (!p.vm.is_string_address(text)) return;
  for (int64_t b = static_cast<int64_t>(text) * 4; p.vm.valid_byte(b) && p.vm.memb[b]; ++b)
    if (p.vm.memb[b] == '\\') p.vm.memb[b] = '/';
}

std::string text_string(const Player& p, int32_t text) {
  char scratch[2];
  return std::string(text_arg(p, text, scratch));
}

}  // namespace ornqx
