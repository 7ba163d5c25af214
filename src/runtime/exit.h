// The one way out of the player: thrown anywhere, caught in main, which
// restores the display and the start directory and returns the status.
#pragma once

namespace ornqx {

struct PlayerExit {
  int status;
};

inline constexpr int kExitStatus = 26;  // every ending except the exit built-in's own value

}  // namespace ornqx
