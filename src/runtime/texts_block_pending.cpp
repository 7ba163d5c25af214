// Until the texts block reader lands, the player carries no texts.
#include "runtime/texts_block.h"

namespace ornqx {

void inicializa_textos(Player&, const char*) {}

}  // namespace ornqx
