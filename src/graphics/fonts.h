// State of the subsystem that keeps loaded fonts.
#pragma once

namespace ornqx {

struct Fonts {
};

}  // namespace ornqx
