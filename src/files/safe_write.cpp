// Whole-file reads and safe replacement.
#include "files/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "runtime/errors.h"

namespace ornqx {

bool replace_file(const std::string& path, const std::vector<std::pair<const void*, size_t>>& parts) {
  size_t slash = path.rfind('/');
  // The temporary file must share the target's directory because a rename cannot cross file
  // systems: "saves/a.dat" gives "saves/", and a bare name stays in the working directory.
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string tmp = dir + ".ornqx-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  mode_t mode = 0666;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is put back at once; 0666 under mask 022
    // becomes 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  (void)fchmod(fd, mode);  // permissions are a courtesy, not a condition of the write
  bool ok = true;
  for (const auto& [bytes, n] : parts) {
    const char* b = static_cast<const char*>(bytes);
    size_t left = n;
    while (ok && left > 0) {
      // A write may take fewer bytes than asked, so the loop goes on from what was taken; after a
      // failure the remaining parts are skipped.
      ssize_t w = ::write(fd, b, left);
      if (w <= 0) ok = false;
      else {
        b += w;
        left -= static_cast<size_t>(w);
      }
    }
  }
  // Closing can report a delayed write error, so it is checked before the rename replaces the old
  // file.
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

int read_whole_file(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return error::file_not_found;
  off_t size = fseeko(f, 0, SEEK_END) == 0 ? ftello(f) : -1;
  if (size < 0 || fseeko(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return error::short_read;
  }
  try {
    out.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return error::no_memory;
  }
  size_t got = std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  if (got != out.size()) {
    out.clear();
    return error::short_read;
  }
  return 0;
}

}  // namespace ornqx
