// State of the subsystem that keeps sector worlds and their views.
#pragma once

namespace ornqx {

struct Mode8 {
};

}  // namespace ornqx
