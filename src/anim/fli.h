// State of the subsystem that keeps the animation player.
#pragma once

namespace ornqx {

struct Fli {
};

}  // namespace ornqx
