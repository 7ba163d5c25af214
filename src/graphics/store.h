// State of the subsystem that keeps graphic files and their graphics.
#pragma once

namespace ornqx {

struct GraphicStore {
};

}  // namespace ornqx
