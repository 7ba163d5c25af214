// Finding resource files: pack files, the file system with its directory and
// letter-case variants, and the archive appended to a packaged player.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ornqx {

struct Player;

// Start-up: search the working directory for a pack file.
void find_pack_file(Player& p);
// Opens a resource for reading (file system, then archive), or null.
// p.files.full holds the path opened or last tried ("" when nothing).
FILE* open_resource(Player& p, const char* name);
// A file to write a resource to: "ext/name.ext" when that directory exists,
// else "name.ext" in the working directory; null when neither opens.
FILE* open_save_file(Player& p, const char* name);
// The path open_save_file would write, or "" (nothing is created).
std::string save_path(Player& p, const char* name);
// Writes a whole resource to the path open_save_file would use, replacing
// any earlier file in one step (a failure leaves it as it was); the packed
// copy of the name is blanked first. p.files.full holds the path, or "".
bool save_resource(Player& p, const char* name, const void* bytes, size_t n);

// All bytes of a resource: the pack file first, then open_resource.
// False when it is nowhere (or its packed copy does not unpack).
bool read_resource(Player& p, const char* name, std::vector<unsigned char>& out);
// The same with the reason: bytes (> 0), 0 empty, -1 nowhere, -2 a packed
// member that does not unpack (loaders raise 100 for it).
int read_resource_checked(Player& p, const char* name, std::vector<unsigned char>& out);

// Closes every file the program opened (exit).
void close_all_files(Player& p);
// Start-up: the open-file table is empty.
void init_open_files(Player& p);

}  // namespace ornqx
