// Directory built-ins: listing into `dirinfo`, file information into
// `fileinfo`, changing, creating and removing directories and files.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "files/confinement.h"
#include "files/names.h"
#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {

namespace {

constexpr int kDirEntries = 1024;
constexpr int kNameSlotBytes = 16;

// Copies a string (cut to room - 1 bytes) into the words from w on.
void put_string(Player& p, int64_t w, std::string_view s, size_t room) {
  if (!p.vm.valid_word(w) || !p.vm.valid_byte(w * 4 + static_cast<int64_t>(room) - 1)) return;
  size_t n = std::min(s.size(), room - 1);
  std::memcpy(p.vm.memb + w * 4, s.data(), n);
  p.vm.memb[w * 4 + static_cast<int64_t>(n)] = 0;
}

}  // namespace

namespace builtin {

void get_dirinfo(Player& p) {
  std::string mask = host_path(p, arg(p, 2, 0));
  int32_t type = arg(p, 2, 1);
  const int64_t info = global::dirinfo;
  for (int k = 1; k <= 1025; ++k) word(p, info + k) = 0;
  std::vector<std::string> names;
  const std::vector<FoundEntry> found =
      mask_directory_allowed(p, mask) ? file_search(mask, type) : std::vector<FoundEntry>{};
  for (const FoundEntry& entry : found) {
    if (static_cast<int>(names.size()) == kDirEntries) break;
    // A name that does not fit its 16-byte slot could not be opened by the
    // cut name, so it is left out rather than cut.
    if (entry.name.size() >= kNameSlotBytes) continue;
    names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
    return std::strcmp(x.c_str(), y.c_str()) < 0;
  });
  int64_t slots = static_cast<int64_t>(p.vm.process_area_end) + after_capacity::filenames;
  for (size_t i = 0; i < names.size(); ++i) {
    int64_t slot = slots + 4 * static_cast<int64_t>(i);
    put_string(p, slot, names[i], kNameSlotBytes);
    word(p, info + 1 + static_cast<int64_t>(i)) = static_cast<int32_t>(slot);
  }
  word(p, info) = static_cast<int32_t>(names.size());
  sched_bulk_write(p, info, 1026);
  ret(p, 2, static_cast<int32_t>(names.size()));
}

void get_fileinfo(Player& p) {
  std::string given = text_string(p, arg(p, 1, 0)), name = slashes(given);
  std::vector<FoundEntry> found =
      name.empty() || !file_allowed(p, name) ? std::vector<FoundEntry>{} : file_search(name, 0x16);
  if (found.empty()) {
    ret(p, 1, 0);
    return;
  }
  const FoundEntry& f = found.front();
  const int64_t info = global::fileinfo;
  NameParts parts = split_name(name);
  put_string(p, info + 1, upper(given), 256);
  word(p, info + 65) = 3;  // no drive letters here: report drive C, as getdrive does
  put_string(p, info + 67, parts.dir, 260);
  put_string(p, info + 132, parts.name, 16);
  put_string(p, info + 136, parts.ext, 8);
  word(p, info + 138) = static_cast<int32_t>((f.size + file_unit_size(p) - 1) / file_unit_size(p));
  std::tm tm{};
  localtime_r(&f.mtime, &tm);
  word(p, info + 139) = tm.tm_mday;
  word(p, info + 140) = tm.tm_mon + 1;
  word(p, info + 141) = tm.tm_year + 1900;
  word(p, info + 142) = tm.tm_hour;
  word(p, info + 143) = tm.tm_min;
  word(p, info + 144) = tm.tm_sec & ~1;  // two-second resolution
  word(p, info + 145) = f.attrib;
  sched_bulk_write(p, info, 146);
  ret(p, 1, 1);
}

void chdir(Player& p) {
  std::string path = host_path(p, arg(p, 1, 0));
  ret(p, 1, !path.empty() && file_allowed(p, path) && ::chdir(path.c_str()) == 0 ? 1 : 0);
}

void mkdir(Player& p) {
  int32_t v = arg(p, 1, 0);
  // The trailing slash goes from the program's own string.
  if (p.vm.is_string_address(v)) {
    int64_t b = static_cast<int64_t>(v) * 4, end = b;
    while (p.vm.valid_byte(end) && p.vm.memb[end]) ++end;
    if (end > b && (p.vm.memb[end - 1] == '/' || p.vm.memb[end - 1] == '\\')) p.vm.memb[end - 1] = 0;
  }
  std::string path = host_path(p, v);
  while (!path.empty() && path.back() == '/') path.pop_back();
  for (size_t k = 1; k < path.size(); ++k) {
    if (path[k] != '/') continue;
    if (path[k - 1] == ':') continue;  // a drive, not a directory
    if (file_allowed(p, path.substr(0, k), false)) ::mkdir(path.substr(0, k).c_str(), 0777);
  }
  if (!path.empty() && file_allowed(p, path, false)) ::mkdir(path.c_str(), 0777);
  ret(p, 1, 0);
}

void remove(Player& p) {
  std::string mask = host_path(p, arg(p, 1, 0));
  if (!mask.empty() && mask_directory_allowed(p, mask)) {
    std::string dir = split_name(mask).dir;
    // What a link names is removed, not what it points at.
    for (const FoundEntry& f : file_search(mask, 6))
      if (file_allowed(p, dir + f.name, false)) ::unlink((dir + f.name).c_str());
    for (const FoundEntry& f : file_search(mask, 0x10))
      if (f.name != ".." && file_allowed(p, dir + f.name, false))
        ::rmdir((dir + f.name).c_str());  // only empty directories go
  }
  ret(p, 1, 0);
}

// No drive letters on this platform: the working directory stays.
void setdrive(Player& p) { ret(p, 1, 0); }

// Drive C, the one drive this platform has.
void getdrive(Player& p) { ret(p, 0, 3); }

// Free space of the working directory's file system, in units of
// `file_unit_size` bytes, at most the largest positive 32-bit number.
void disk_free(Player& p) {
  struct statvfs vfs;
  int64_t units = 0;
  if (statvfs(".", &vfs) == 0) {
    unsigned __int128 bytes = static_cast<unsigned __int128>(vfs.f_bavail) * vfs.f_frsize;
    unsigned __int128 u = bytes / static_cast<unsigned>(file_unit_size(p));
    units = u > 0x7fffffff ? 0x7fffffff : static_cast<int64_t>(u);
  }
  ret(p, 1, static_cast<int32_t>(units));
}

void memory_free(Player& p) { ret(p, 0, 0); }

}  // namespace builtin
}  // namespace ornqx
