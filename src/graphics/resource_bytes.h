// Reading a whole resource file for a loader, with the loader's own error
// for a missing file and error 100 when its bytes cannot be held.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace ornqx {

struct Player;

// The result of read_whole_resource for a packed copy that does not unpack.
inline constexpr int kPackedCopyDamaged = -2;

// The pack file first, then the file system and the archive. 0, or the error
// to raise: `not_found_error`; 100 when the bytes cannot be held;
// kPackedCopyDamaged when a packed copy does not unpack; 200 for an empty
// packed member. The caller raises it with raise_resource_error once it has
// undone its own preparations.
int read_whole_resource(Player& p, std::string_view name, int not_found_error,
                        std::vector<uint8_t>& out);
// Raises the error read_whole_resource gave for `name`.
void raise_resource_error(Player& p, int error, std::string_view name);
// read_whole_resource for a loader with nothing to undo: false once the
// error is raised.
bool read_resource_or_raise(Player& p, std::string_view name, int not_found_error,
                            std::vector<uint8_t>& out);

// True when the image starts with the 7-byte signature `tag` 0x1A 0x0D 0x0A 0x00.
bool has_signature(const std::vector<uint8_t>& image, const char (&tag)[4]);

}  // namespace ornqx
