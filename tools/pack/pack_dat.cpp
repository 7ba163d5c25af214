// ornpack dat: a pack file for up to three programs, every member a zlib
// stream, named by its file name in upper case.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/names.h"
#include "files/packfile.h"
#include "commands.h"
#include "pack_commands.h"
#include "pack_keys.h"


namespace ornpack {
namespace {

// The program keys the options give, in their order (they fill the pack's
// three slots); false after printing what is wrong, with the exit status.
bool program_keys(const toolcli::CommandLine& cl, std::vector<uint32_t>& keys, int& status) {
  for (const auto& [name, v] : cl.given()) {
    if (name == "--key") {
      char* end = nullptr;
      unsigned long key = std::strtoul(v.c_str(), &end, 16);
      if (v.empty() || *end || key > 0xFFFFFFFFul) {
        status = usage_error("dat", "--key wants a hexadecimal number, not \"" + v + "\"");
        return false;
      }
      keys.push_back(static_cast<uint32_t>(key));
    } else if (name == "--image") {
      std::string error;
      auto key = image_program_key(v, error);
      if (!key) {
        status = failure("dat", error);
        return false;
      }
      keys.push_back(*key);
    }
  }
  return true;
}

// One member: the file compressed into `stream`, its directory entry `e`
// placed at `offset` (moved past it). False after printing what is wrong.
bool pack_member(const std::string& input, int64_t& offset, ornqx::PackEntry& e, std::vector<unsigned char>& stream) {
  std::string key = ornqx::pack_key(ornqx::slashes(input));
  if (key.empty() || key.size() > 15) {
    std::fprintf(stderr, "ornpack dat: %s: member names hold at most 15 characters\n", input.c_str());
    return false;
  }
  std::vector<uint8_t> data;
  std::string error;
  if (!read_file(input, data, error)) {
    std::fprintf(stderr, "ornpack dat: %s\n", error.c_str());
    return false;
  }
  uLongf zlen = compressBound(static_cast<uLong>(data.size()));
  stream.resize(zlen);
  if (compress(stream.data(), &zlen, data.data(), static_cast<uLong>(data.size())) != Z_OK) {
    std::fprintf(stderr, "ornpack dat: cannot compress %s\n", input.c_str());
    return false;
  }
  stream.resize(zlen);
  std::memset(&e, 0, sizeof e);
  std::memcpy(e.name, key.data(), key.size());
  if (offset + static_cast<int64_t>(zlen) > 0x7fffffff || data.size() > 0x7fffffff) {
    std::fprintf(stderr, "ornpack dat: pack files hold at most 2 GB\n");
    return false;
  }
  e.offset = static_cast<int32_t>(offset);
  e.packed_len = static_cast<int32_t>(zlen);
  e.unpacked_len = static_cast<int32_t>(data.size());
  offset += static_cast<int64_t>(zlen);
  return true;
}

// The pack file: the header (signature, version, the three program keys,
// the member count), the directory, then the members' streams.
std::vector<uint8_t> pack_file_bytes(const std::vector<uint32_t>& keys, const std::vector<ornqx::PackEntry>& dir,
                                     const std::vector<std::vector<unsigned char>>& streams) {
  size_t total = ornqx::kPackHeaderBytes + dir.size() * sizeof(ornqx::PackEntry);
  for (const auto& st : streams) total += st.size();
  std::vector<uint8_t> bytes(total, 0);
  uint8_t* w = bytes.data();
  std::memcpy(w, ornqx::kPackSignature, sizeof ornqx::kPackSignature);
  w[7] = 1;  // version
  std::memcpy(w + 8, keys.data(), 12);
  int32_t count = static_cast<int32_t>(dir.size());
  std::memcpy(w + 20, &count, 4);
  w += ornqx::kPackHeaderBytes;
  std::memcpy(w, dir.data(), dir.size() * sizeof(ornqx::PackEntry));
  w += dir.size() * sizeof(ornqx::PackEntry);
  for (const auto& st : streams) {
    std::memcpy(w, st.data(), st.size());
    w += st.size();
  }
  return bytes;
}

}  // namespace

int pack_dat(const std::vector<std::string>& args) {
  const std::string usage = "usage: ornpack dat (--image IMAGE | --key HEX)... FILE... -o OUT.dat";
  toolcli::CommandLine cl;
  if (!read_args("dat", args, {{"--image", true}, {"--key", true}}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(0);
  const std::vector<std::string>& inputs = cl.positional();
  std::vector<uint32_t> keys;
  int status = 0;
  if (!program_keys(cl, keys, status)) return status;
  if (out.empty() || keys.empty() || keys.size() > 3 || inputs.empty())
    return usage_error("dat", "give one to three programs (--image or --key), at least one file and -o OUT\n" + usage);
  while (keys.size() < 3) keys.push_back(keys.front());

  std::vector<ornqx::PackEntry> dir(inputs.size());
  std::vector<std::vector<unsigned char>> streams(inputs.size());
  int64_t offset = static_cast<int64_t>(ornqx::kPackHeaderBytes + 28 * inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i)
    if (!pack_member(inputs[i], offset, dir[i], streams[i])) return 1;
  std::string error;
  if (!write_file_atomic(out, pack_file_bytes(keys, dir, streams), 0644, error)) {
    std::fprintf(stderr, "ornpack dat: %s\n", error.c_str());
    return 1;
  }
  return toolcli::kDone;
}

}  // namespace ornpack
