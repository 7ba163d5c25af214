/*
 * Defines the system font's bitmap, with its bytes included as initialisers.
 */
#include "graphics/data/system_font.h"

namespace ornqx {

const uint8_t system_font_bitmap[1536] = {
#include "graphics/data/system_font.inc"
};

}  // namespace ornqx
