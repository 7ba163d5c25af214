// State of the subsystem that keeps keyboard, mouse and joystick state.
#pragma once

namespace ornqx {

struct Input {
};

}  // namespace ornqx
