// Finding resource files: pack files, the file system with its directory and
// letter-case variants, and the archive appended to a packaged player.
#pragma once
#include <cstdio>
#include <vector>

namespace ornqx {

struct Player;

// Start-up: search the working directory for a pack file.
void busca_packfile(Player& p);
// Opens a resource for reading, or null.
FILE* orn_open_file(Player& p, const char* name);
// A file to write a resource to: "ext/name.ext" when that directory exists,
// else "name.ext" in the working directory; null when neither opens.
FILE* open_save_file(Player& p, const char* name);
// All bytes of a resource: the pack file first, then orn_open_file.
// False when it is nowhere.
bool read_resource(Player& p, const char* name, std::vector<unsigned char>& out);
// Closes every file the program opened (exit).
void closefiles(Player& p);
// Start-up: the open-file table is empty.
void init_open_files(Player& p);

}  // namespace ornqx
