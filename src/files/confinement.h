// Where the file built-ins may reach: a game runs with the user's file
// rights, so by default what it opens, writes, lists, creates or removes
// stays inside the game's own folder. ORNQX_FILES=any lifts this for
// trusted games. Reading the game's resources (the pack file, the file
// system lookup, the archive) is not confined.
#pragma once
#include <string>

namespace ornqx {

struct Player;

// Start-up: the game's folder is the directory the player was started in,
// and the one it is in once the image is loaded (a packaged game's
// "resources" folder). A player that never went through start-up takes the
// working directory at the first file built-in.
void init_file_confinement(Player& p);

// Whether a file built-in may use `path` (relative to the working directory
// or absolute): it must lead, after "." and ".." and every symbolic link on
// the way, to the game's folder or below. With `follow_last` false the last
// component is taken as it stands (removing a link removes the link, not
// what it points at).
bool file_allowed(Player& p, const std::string& path, bool follow_last = true);

// Whether the directory a mask searches ("gfx/" of "gfx/*.fpg", else the
// working directory) may be listed.
bool mask_directory_allowed(Player& p, const std::string& mask);

}  // namespace ornqx
