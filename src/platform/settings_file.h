// Settings files (TOML): the same settings as the ORNQX_* variables, under
// the settings' own names (scale = 3, fullscreen = true, trace =
// ["builtins"]), plus the hot keys' keys ([keys] pause = "Pause") and
// controller buttons ([controller] pause = 9). docs/settings.example.toml
// shows every key.
//
// Two files are read, if they exist, before the variables and the options
// (which win over both):
//   - settings.toml beside the game: in the folder of a packaged game, or
//     of the program image given to ornqx; the game maker's defaults;
//   - the user's own, $XDG_CONFIG_HOME/ornqx/settings.toml (by default
//     ~/.config/ornqx/settings.toml), read second so that it wins: a
//     player's own choices (keys, scale, full screen) are what they expect
//     to see in every game, over what a game ships with. The XDG folder is
//     the one desktop settings live in (SDL's preference path is a data
//     folder, and would be created just by asking).
#pragma once
#include <string>
#include <vector>

namespace ornqx {

struct Settings;

// The files to read, in order (a later one wins): beside the game (the
// folder of `game_path`, when it is not empty), then the user's.
std::vector<std::string> settings_file_paths(const std::string& game_path);

// Reads one settings file into `s`. A file that does not exist is skipped
// silently; one that cannot be read or is not TOML gets one warning and is
// skipped; every bad value and unknown key gets one warning naming the file
// and key, and what is used instead.
void read_settings_file(Settings& s, const std::string& path);

// The same from the text of a file; `path` names it in the warnings.
void read_settings_text(Settings& s, const std::string& text, const std::string& path);

}  // namespace ornqx
