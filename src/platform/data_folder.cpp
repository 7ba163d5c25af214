// The user's data folder, where the player keeps what belongs to the user
// rather than to a game's folder (save states): $XDG_DATA_HOME/ornqx, else
// ~/.local/share/ornqx, as the desktop's conventions place it.
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace ornqx {

std::string user_data_folder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/ornqx";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ornqx";
  return "";
}

}  // namespace ornqx
