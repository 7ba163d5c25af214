// Reads the ten header words of a program image (plain, or appended to a
// packaged player) and folds them into the program key.
#include "pack_keys.h"

#include <cstdio>
#include <cstring>

#include "files/keys.h"

std::optional<uint32_t> image_program_key(const std::string& path, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  auto fail = [&](const std::string& why) -> std::optional<uint32_t> {
    std::fclose(f);
    error = path + ": " + why;
    return std::nullopt;
  };
  if (fseeko(f, 0, SEEK_END) != 0) return fail("cannot be read");
  off_t size = ftello(f);
  off_t start = 0;
  unsigned char trailer[10];
  // A packaged player: program image + archive + 10-byte trailer ending in "QX".
  if (size >= 10 && fseeko(f, size - 10, SEEK_SET) == 0 && std::fread(trailer, 1, 10, f) == 10 &&
      trailer[8] == 'Q' && trailer[9] == 'X') {
    uint32_t exec_size, zip_size;
    std::memcpy(&exec_size, trailer, 4);
    std::memcpy(&zip_size, trailer + 4, 4);
    if (exec_size != 0) {
      start = size - static_cast<off_t>(exec_size) - static_cast<off_t>(zip_size) - 10;
      if (start < 0) return fail("package trailer does not fit the file");
    }
  }
  unsigned char selector;
  if (fseeko(f, start + 2, SEEK_SET) != 0 || std::fread(&selector, 1, 1, f) != 1) return fail("too short");
  long stub = selector == 0x6a ? 602 : selector == 0x90 ? 11984 : -1;
  if (stub < 0) return fail("not a program image (stub selector)");
  int32_t header[10];
  if (fseeko(f, start + stub, SEEK_SET) != 0 || std::fread(header, 4, 10, f) != 10) return fail("header cut short");
  std::fclose(f);
  header[0] &= ~ornqx::keys::kImageFlagBits;
  return ornqx::keys::program_key(header);
}
