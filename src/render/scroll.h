// State of the subsystem that keeps scroll planes.
#pragma once

namespace ornqx {

struct Scrolls {
};

}  // namespace ornqx
