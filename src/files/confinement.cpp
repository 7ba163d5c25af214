#include "files/confinement.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "runtime/player.h"

namespace ornqx {

namespace {

// A host limit on links followed in one path, as the system's own.
constexpr int kMaxLinks = 40;

std::string working_directory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The components of a path, last first (so that the next one is back()).
void push_components(const std::string& path, std::vector<std::string>& todo) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_back(*it);
}

// The absolute path `path` leads to, with "." and ".." applied and every
// symbolic link on the way replaced by what it points at (also links whose
// target does not exist yet, since creating through them creates the
// target). "" for the root; false when links loop.
bool resolve(const std::string& path, bool follow_last, std::string& out) {
  std::string at;
  if (path.empty() || path[0] != '/') {
    at = working_directory();
    if (at.empty()) return false;  // the working directory is gone: nothing is known to be inside
    if (at == "/") at.clear();
  }
  std::vector<std::string> todo;
  push_components(path, todo);
  int links = 0;
  while (!todo.empty()) {
    const std::string c = todo.back();
    todo.pop_back();
    if (c == ".") continue;
    if (c == "..") {
      at.erase(at.empty() ? 0 : at.rfind('/'));
      continue;
    }
    const std::string next = at + "/" + c;
    struct stat st;
    if ((follow_last || !todo.empty()) && lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return false;
      char target[PATH_MAX];
      const ssize_t n = readlink(next.c_str(), target, sizeof target - 1);
      if (n <= 0) return false;
      target[n] = 0;
      if (target[0] == '/') at.clear();
      push_components(target, todo);
      continue;
    }
    at = next;
  }
  out = at;
  return true;
}

void add_root(Files& f, const std::string& dir) {
  std::string real;
  if (dir.empty() || !resolve(dir, true, real)) return;
  for (const std::string& r : f.file_roots)
    if (r == real) return;
  f.file_roots.push_back(real);
}

bool inside(const std::string& path, const std::string& root) {
  return root.empty() || path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                                          path[root.size()] == '/');
}

}  // namespace

void init_file_confinement(Player& p) {
  p.files.file_roots.clear();
  add_root(p.files, p.start.start_directory);
  add_root(p.files, working_directory());
}

bool file_allowed(Player& p, const std::string& path, bool follow_last) {
  if (p.settings.files_anywhere) return true;
  if (p.files.file_roots.empty()) add_root(p.files, working_directory());
  std::string real;
  if (path.empty() || !resolve(path, follow_last, real)) return false;
  for (const std::string& root : p.files.file_roots)
    if (inside(real, root)) return true;
  return false;
}

bool mask_directory_allowed(Player& p, const std::string& mask) {
  const size_t slash = mask.rfind('/');
  return file_allowed(p, slash == std::string::npos ? std::string(".") : mask.substr(0, slash + 1));
}

}  // namespace ornqx
