// Resource names: splitting a name into directory, file name and extension,
// the forms of a name tried when opening it, and the directory search with
// its type and mask rules.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace ornqx {

struct Player;

// Slashes only: "gfx/ships.fpg" -> "gfx/", "ships", ".fpg". The file name
// ends at the first dot of the last component.
struct NameParts {
  std::string dir, name, ext;
  std::string base() const { return name + ext; }                    // ships.fpg
  std::string ext_word() const { return ext.empty() ? "" : ext.substr(1); }  // fpg
};
NameParts split_name(std::string_view path);

std::string slashes(std::string_view s);  // every backslash turned into a slash
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// The file-system paths that the resource lookup tries, in order.
std::vector<std::string> resource_paths(const std::string& name);
// The paths that `fopen` tries, in order.
std::vector<std::string> fopen_paths(const std::string& name);
// The names tried as archive members, in order.
std::vector<std::string> archive_member_names(const std::string& name);

// Turns the backslashes of a string in the program's memory into slashes,
// as every lookup does to the name it is given.
void slashes_in_program_string(Player& p, int32_t text);
// A text argument as a std::string.
std::string text_string(const Player& p, int32_t text);
// A path a program gives, for the host: programs were written for a system
// whose directory separator is the backslash, so it separates here too (the
// program's own string is left alone).
inline std::string host_path(const Player& p, int32_t text) { return slashes(text_string(p, text)); }

// Directory search. Attributes: 0x10 directory, 0x20 plain file.
inline constexpr uint8_t kAttrDirectory = 0x10, kAttrFile = 0x20;
struct FoundEntry {
  std::string name;   // in its own case, without the directory
  uint8_t attrib = 0;
  int64_t size = 0;
  std::time_t mtime = 0;
};
// Whether a mask selects a name (both compared in lower case).
bool mask_matches(std::string_view mask, std::string_view name, bool directories_only);
// The entries of the mask's directory that the type and mask select, in the
// platform's order; "." is never reported, ".." is.
std::vector<FoundEntry> file_search(const std::string& mask, int type);

}  // namespace ornqx
