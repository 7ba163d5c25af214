// State of the subsystem that keeps texts on screen.
#pragma once

namespace ornqx {

struct Texts {
};

}  // namespace ornqx
