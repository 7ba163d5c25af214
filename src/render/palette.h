// State of the subsystem that keeps the palette, its faded copy, fades and colour tables.
#pragma once

namespace ornqx {

struct Palette {
};

}  // namespace ornqx
