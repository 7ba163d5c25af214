// State of the subsystem that keeps sound effects, channels and songs.
#pragma once

namespace ornqx {

struct Sound {
};

}  // namespace ornqx
