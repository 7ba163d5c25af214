/*
 * Fetches a named resource as one block of bytes, from the pack file if it has a copy and
 * otherwise through open_resource. Failures travel as return codes, so a loader can release what
 * it has reserved before passing the code to raise_resource_error. read_resource_or_raise joins
 * the two steps for loaders that hold nothing yet. has_signature then lets them check the kind of
 * file they received.
 */
#include "graphics/resource_bytes.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "files/lookup.h"
#include "files/packfile.h"
#include "runtime/errors.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// Closes the file on every way out of the scope, including a bad_alloc thrown while the buffer is
// being sized.
struct OpenFile {
  FILE* f;
  ~OpenFile() {
    if (f) std::fclose(f);
  }
};

// The whole of an open file in one read into a buffer of its size.
int read_open_file(FILE* file, std::vector<uint8_t>& out) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
  out.resize(static_cast<size_t>(size));
  // An empty file skips the read and yields an empty vector with result 0, unlike an empty pack
  // member, which is an error.
  size_t got = size ? std::fread(out.data(), 1, out.size(), file) : 0;
  out.resize(got);  // a file that shrank meanwhile gives what it still has
  return 0;
}

}  // namespace

int read_whole_resource(Player& p, std::string_view name_view, int not_found_error,
                        std::vector<uint8_t>& out) {
  out.clear();
  std::string name(name_view);
  try {
    int n = read_packfile(p, name);
    if (n == -2) return kPackedCopyDamaged;
    if (n == 0) return error::bad_file_contents;   // the pack lists the name with an empty member
    if (n > 0) {
      // Takes over the unpacked buffer without copying it; the clear leaves the shared member
      // empty for the next read.
      out = std::move(p.files.unpacked_bytes);
      p.files.unpacked_bytes.clear();
      return 0;
    }
    // Reached for negative results other than -2, which send the search on to the file system.
    OpenFile file{open_resource(p, name.c_str())};
    if (!file.f) return not_found_error;
    if (read_open_file(file.f, out) != 0) return not_found_error;
    return 0;
  } catch (const std::bad_alloc&) {
    // Swapping with an empty vector gives the buffer back at once, where clear would keep its
    // capacity.
    std::vector<uint8_t>().swap(out);
    return error::no_memory;
  }
}

void raise_resource_error(Player& p, int error, std::string_view name) {
  if (error == kPackedCopyDamaged) member_not_unpacked(p, std::string(name));
  else raise_file_error(p, error, name);
}

bool read_resource_or_raise(Player& p, std::string_view name, int not_found_error,
                            std::vector<uint8_t>& out) {
  if (int error = read_whole_resource(p, name, not_found_error, out)) {
    raise_resource_error(p, error, name);
    return false;
  }
  return true;
}

bool has_signature(const std::vector<uint8_t>& image, const char (&tag)[4]) {
  static constexpr uint8_t tail[4] = {0x1A, 0x0D, 0x0A, 0x00};
  // The size test comes first so that neither comparison reads past a short image. Only three
  // characters of the tag count, as its fourth is the terminating null.
  return image.size() >= 7 && std::memcmp(image.data(), tag, 3) == 0 &&
         std::memcmp(image.data() + 3, tail, 4) == 0;
}

}  // namespace ornqx
