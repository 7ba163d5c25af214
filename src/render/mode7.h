// State of the subsystem that keeps mode 7 planes.
#pragma once

namespace ornqx {

struct Mode7 {
};

}  // namespace ornqx
