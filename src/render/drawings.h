// State of the subsystem that keeps vector drawings on screen.
#pragma once

namespace ornqx {

struct Drawings {
};

}  // namespace ornqx
