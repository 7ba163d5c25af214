// Pack files: one zlib-compressed container per program, found in the
// working directory at start-up and named by the program's key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/names.h"

namespace ornqx {

struct Player;

inline constexpr unsigned char kPackSignature[7] = {'d', 'a', 't', 0x1a, 0x0d, 0x0a, 0x00};
inline constexpr size_t kPackHeaderBytes = 24;
// zlib cannot expand a stream by more than about 1032 to 1; a member that
// claims more is damaged and is refused before memory is taken for it.
inline constexpr int64_t kMaxInflateRatio = 1040;

// Checks a 24-byte pack header against a program key; gives the entry count.
bool pack_header_accepts(const unsigned char* header, uint32_t key, int32_t& count);
// The member name a lookup compares: the file name and extension in upper
// case (no directory).
inline std::string pack_key(const std::string& name) { return upper(split_name(name).base()); }
// The index of the live entry called `key`, or -1.
int find_pack_entry(const std::vector<PackEntry>& dir, const std::string& key);
// Unpacks one member's stream; -2 when it does not unpack to exactly its length.
int unpack_member(const PackEntry& entry, const unsigned char* stream, size_t stream_len,
                  std::vector<uint8_t>& out);

uint32_t program_key(const Player& p);
void find_pack_file(Player& p);
// Bytes unpacked into p.files.unpacked_bytes (> 0); 0 for an empty member; -1 when
// the name is not packed; -2 when the member cannot be unpacked.
int read_packfile(Player& p, const std::string& name);
// Raises error 100 for a packed member that does not unpack, naming it.
void member_not_unpacked(Player& p, const std::string& name);
// Blanks the entry of a name (as given) in the pack file on disk.
void drop_pack_entry(Player& p, const std::string& name);

}  // namespace ornqx
