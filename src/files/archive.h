// The ZIP archive of a game's resources: appended to a packaged player
// (a window of the executable) or beside it as "data.orn".
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ornqx {

struct Player;

// Bytes of the member called `member` (compared ignoring case) into
// p.files.archive_bytes; the count, 0 when it is not there.
int open_archive_member(Player& p, const std::string& member);
// The archive step of the resource lookup: the member as a read-only
// in-memory stream, or null.
FILE* memz_open_file(Player& p, const std::string& name);

// A read-only stream over bytes it owns (freed when the stream is closed).
FILE* memory_read_stream(std::vector<uint8_t> bytes);

// Reads a member out of an archive held in memory (used by the fuzz target
// and tests): false when it is not there or damaged.
bool archive_member_from_memory(const std::vector<uint8_t>& archive, const std::string& member,
                                std::vector<uint8_t>& out);

}  // namespace ornqx
