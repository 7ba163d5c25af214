// The resource lookup: pack file, the forms of the name in the file system,
// the archive; and the path a writer uses.
#include "files/lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files/archive.h"
#include "files/confinement.h"
#include "files/names.h"
#include "files/packfile.h"
#include "files/safe_write.h"
#include "runtime/player.h"

namespace ornqx {

// Turns resource names into streams or bytes and picks where written resources go. A whole read
// asks the pack file first, then the path forms in the file system, then the archive;
// open_resource alone covers the last two. Writers blank the packed copy before touching the disk,
// since a later read would otherwise find it first. Opening and saving share p.files.full, which
// each resets on entry.
Files::~Files() {
  for (FILE*& f : open_files)
    if (f) {
      std::fclose(f);
      f = nullptr;
    }
}

namespace {

// Only regular files (and devices) count: a directory opens for reading on
// this platform but is no resource.
FILE* open_regular(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FILE* open_resource(Player& p, const char* name_in) {
  Files& f = p.files;
  f.full.clear();
  if (!name_in || !*name_in) return nullptr;
  std::string name = slashes(name_in);
  for (const std::string& path : resource_paths(name)) {
    // Set before the attempt, so after an archive hit it still holds the last form tried:
    // "fpg/ships.fpg" for "gfx/Ships.FPG".
    f.full = path;
    if (FILE* file = open_regular(path)) return file;
  }
  if (FILE* file = memz_open_file(p, name)) return file;
  f.full.clear();
  return nullptr;
}

// The given directory is dropped: "gfx/ships.fpg" becomes "fpg/ships.fpg" when the folder fpg
// exists, else "ships.fpg".
std::string save_path(Player& p, const char* name_in) {
  (void)p;
  if (!name_in || !*name_in) return "";
  NameParts n = split_name(slashes(name_in));
  std::string ext = n.ext_word();
  if (!ext.empty() && is_directory(ext)) return ext + "/" + n.base();
  return n.base();
}

FILE* open_save_file(Player& p, const char* name_in) {
  Files& f = p.files;
  f.full.clear();
  if (!name_in || !*name_in) return nullptr;
  drop_pack_entry(p, name_in);
  NameParts n = split_name(slashes(name_in));
  std::string ext = n.ext_word();
  std::string paths[2] = {ext.empty() ? n.base() : ext + "/" + n.base(), n.base()};
  // Opening doubles as the test for the folder: "wb" creates a file but no directory, so a missing
  // one fails here and the base name is tried next.
  for (const std::string& path : paths) {
    if (path.empty() || !file_allowed(p, path)) continue;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
      f.full = path;
      return file;
    }
  }
  return nullptr;
}

bool save_resource(Player& p, const char* name, const void* bytes, size_t n) {
  p.files.full.clear();
  if (!name || !*name) return false;
  drop_pack_entry(p, name);
  std::string path = save_path(p, name);
  if (path.empty() || !file_allowed(p, path) || !replace_file(path, bytes, n)) return false;
  p.files.full = path;
  return true;
}

int read_resource_checked(Player& p, const char* name, std::vector<unsigned char>& out) {
  out.clear();
  if (!name || !*name) return -1;
  int n = read_packfile(p, name);
  if (n >= 0) {
    out = std::move(p.files.unpacked_bytes);
    p.files.unpacked_bytes.clear();
    return n;
  }
  // A packed member that does not unpack ends the lookup; a loose file of the same name does not
  // replace it.
  if (n == -2) return -2;
  FILE* file = open_resource(p, name);
  if (!file) return -1;
  // One read of the whole size where the stream can tell it (files and
  // archive members alike); chunk by chunk otherwise.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
    out.resize(static_cast<size_t>(size));
    // A short read trims the buffer to the bytes obtained.
    out.resize(std::fread(out.data(), 1, out.size(), file));
  } else {
    unsigned char buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, file)) > 0;) out.insert(out.end(), buf, buf + got);
  }
  std::fclose(file);
  return static_cast<int>(out.size());
}

// An empty resource gives 0 and so counts as found.
bool read_resource(Player& p, const char* name, std::vector<unsigned char>& out) {
  return read_resource_checked(p, name, out) >= 0;
}

void close_all_files(Player& p) {
  for (FILE*& f : p.files.open_files)
    if (f) {
      std::fclose(f);
      // Null marks the slot free for fopen and keeps the destructor from closing the stream twice.
      f = nullptr;
    }
}

// Forgets streams without closing them, so it must run before the program opens any.
void init_open_files(Player& p) {
  for (FILE*& f : p.files.open_files) f = nullptr;
}

}  // namespace ornqx
