// ornpack dat: a pack file for up to three programs, every member a zlib
// stream, named by its file name in upper case.
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/names.h"
#include "files/packfile.h"
#include "pack_commands.h"
#include "pack_keys.h"

namespace {

bool read_file(const std::string& path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int pack_dat_main(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "ornpack dat: OUT.dat (--image IMAGE | --key HEX)... FILE...\n");
    return 2;
  }
  std::string out = argv[0];
  std::vector<uint32_t> keys;
  std::vector<std::string> inputs;
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    if ((a == "--image" || a == "--key") && k + 1 < argc) {
      std::string v = argv[++k];
      if (a == "--key") {
        keys.push_back(static_cast<uint32_t>(std::stoul(v, nullptr, 16)));
      } else {
        std::string error;
        auto key = image_program_key(v, error);
        if (!key) {
          std::fprintf(stderr, "ornpack dat: %s\n", error.c_str());
          return 1;
        }
        keys.push_back(*key);
      }
    } else {
      inputs.push_back(a);
    }
  }
  if (keys.empty() || keys.size() > 3 || inputs.empty()) {
    std::fprintf(stderr, "ornpack dat: give one to three programs (--image or --key) and at least one file\n");
    return 2;
  }
  while (keys.size() < 3) keys.push_back(keys.front());

  std::vector<ornqx::PackEntry> dir(inputs.size());
  std::vector<std::vector<unsigned char>> streams(inputs.size());
  int64_t offset = static_cast<int64_t>(ornqx::kPackHeaderBytes + 28 * inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string key = ornqx::pack_key(ornqx::slashes(inputs[i]));
    if (key.empty() || key.size() > 15) {
      std::fprintf(stderr, "ornpack dat: %s: member names hold at most 15 characters\n", inputs[i].c_str());
      return 1;
    }
    std::vector<unsigned char> data;
    if (!read_file(inputs[i], data)) {
      std::fprintf(stderr, "ornpack dat: cannot read %s\n", inputs[i].c_str());
      return 1;
    }
    uLongf zlen = compressBound(static_cast<uLong>(data.size()));
    streams[i].resize(zlen);
    if (compress(streams[i].data(), &zlen, data.data(), static_cast<uLong>(data.size())) != Z_OK) {
      std::fprintf(stderr, "ornpack dat: cannot compress %s\n", inputs[i].c_str());
      return 1;
    }
    streams[i].resize(zlen);
    ornqx::PackEntry& e = dir[i];
    std::memset(&e, 0, sizeof e);
    std::memcpy(e.name, key.data(), key.size());
    if (offset + static_cast<int64_t>(zlen) > 0x7fffffff || data.size() > 0x7fffffff) {
      std::fprintf(stderr, "ornpack dat: pack files hold at most 2 GB\n");
      return 1;
    }
    e.offset = static_cast<int32_t>(offset);
    e.packed_len = static_cast<int32_t>(zlen);
    e.unpacked_len = static_cast<int32_t>(data.size());
    offset += static_cast<int64_t>(zlen);
  }

  FILE* f = std::fopen(out.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "ornpack dat: cannot create %s\n", out.c_str());
    return 1;
  }
  unsigned char header[ornqx::kPackHeaderBytes] = {};
  std::memcpy(header, ornqx::kPackSignature, sizeof ornqx::kPackSignature);
  header[7] = 1;  // version
  std::memcpy(header + 8, keys.data(), 12);
  int32_t count = static_cast<int32_t>(inputs.size());
  std::memcpy(header + 20, &count, 4);
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
            std::fwrite(dir.data(), sizeof(ornqx::PackEntry), dir.size(), f) == dir.size();
  for (const auto& s : streams) ok = ok && std::fwrite(s.data(), 1, s.size(), f) == s.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "ornpack dat: cannot write %s\n", out.c_str());
    std::remove(out.c_str());
    return 1;
  }
  return 0;
}
