/*
 * Moves whole files between disk and byte vectors for the subcommands, reporting failure as false
 * plus a message in `error`, which is left alone on success. Writing fills a temporary file, sets
 * its mode, closes it and only then renames it over the target.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "commands.h"

namespace ornpack {

bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

bool write_file_atomic(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode, std::string& error) {
  auto slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  // The same directory keeps the rename within one file system, where it can replace the target in
  // one step: "out/a.dat" gives "out/.ornpack-XXXXXX".
  std::string tmpl = (slash == std::string::npos ? std::string() : dir) + ".ornpack-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  // mkstemp overwrites the X's in `name`, hence the writable, null-terminated copy, and opens the
  // file for its owner alone, hence the later fchmod.
  int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot create a file next to " + path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so `done` marks where the next one resumes.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(name.data());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fchmod(fd, mode) != 0 || ::close(fd) != 0) {
    error = "cannot finish " + path + ": " + std::strerror(errno);
    ::unlink(name.data());
    return false;
  }
  if (std::rename(name.data(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(name.data());
    return false;
  }
  return true;
}

}  // namespace ornpack
