// Replacing a file safely: the new bytes go to a fresh, unpredictable file
// beside it, which then takes the file's place in one rename. A failure at
// any step leaves the old file exactly as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ornqx {

// Writes `parts` one after another as the new content of `path` (created
// when absent, keeping the permissions of the file it replaces).
bool replace_file(const std::string& path, const std::vector<std::pair<const void*, size_t>>& parts);
inline bool replace_file(const std::string& path, const void* bytes, size_t n) {
  return replace_file(path, {{bytes, n}});
}

// The whole content of a file; 0 read, 105 cannot open, 100 no memory,
// 127 short read (the run-time error each case raises).
int read_whole_file(const std::string& path, std::vector<uint8_t>& out);

}  // namespace ornqx
