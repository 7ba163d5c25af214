// Name splitting, name forms and the directory search: text rules only,
// so that the tools share them without the rest of the player.
#include "files/names.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cctype>

namespace ornqx {

NameParts split_name(std::string_view path) {
  NameParts n;
  size_t slash = path.rfind('/');
  size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  n.dir = std::string(path.substr(0, start));
  std::string_view last = path.substr(start);
  size_t dot = last.find('.');
  n.name = std::string(last.substr(0, dot));
  if (dot != std::string_view::npos) n.ext = std::string(last.substr(dot));
  return n;
}

std::string slashes(std::string_view s) {
  std::string r(s);
  for (char& c : r) if (c == '\\') c = '/';
  return r;
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

namespace {

// The places a name is looked for: as given, in the folder named after its
// extension, its base name alone, and that base in the extension's folder.
struct NamePlaces {
  std::string in_ext_dir, base, ext_base;
};

NamePlaces places_of(const std::string& name) {
  NameParts n = split_name(name);
  std::string ext = n.ext_word();
  NamePlaces w;
  w.in_ext_dir = ext.empty() ? name : (name[0] == '/' ? ext + name : ext + "/" + name);
  w.base = n.base();
  w.ext_base = ext.empty() ? w.base : ext + "/" + w.base;
  return w;
}

}  // namespace

std::vector<std::string> resource_paths(const std::string& name) {
  const NamePlaces w = places_of(name);
  return {name,          w.in_ext_dir,  upper(w.in_ext_dir), w.base,
          upper(w.base), lower(w.base), w.ext_base,          lower(w.ext_base)};
}

std::vector<std::string> fopen_paths(const std::string& name) {
  const NamePlaces w = places_of(name);
  return {name, w.in_ext_dir, w.base, upper(w.base), lower(w.base), w.ext_base};
}

std::vector<std::string> archive_member_names(const std::string& name) {
  NameParts n = split_name(name);
  std::string ext = n.ext_word();
  return {n.base(), lower(ext.empty() ? n.base() : ext + "/" + n.base())};
}

bool mask_matches(std::string_view mask_in, std::string_view name_in, bool directories_only) {
  std::string mask = lower(mask_in), name = lower(name_in);
  if (mask == "*") return true;
  if (mask == "*.*") return directories_only || name.find('.', 1) != std::string::npos;
  if (mask.find('*') == std::string::npos) return mask == name;
  // "*.ext" selects the names that end in the extension's letters ("*.txt":
  // every name ending in "txt"), whatever the extension's length; other
  // star masks are ordinary wildcard patterns.
  if (mask.size() >= 2 && mask[0] == '*' && mask[1] == '.' &&
      mask.find_first_of("*?[", 2) == std::string::npos) {
    std::string_view tail = std::string_view(mask).substr(2);
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  }
  return fnmatch(mask.c_str(), name.c_str(), 0) == 0;
}

std::vector<FoundEntry> file_search(const std::string& mask, int type) {
  std::vector<FoundEntry> found;
  size_t slash = mask.rfind('/');
  std::string dir = slash == std::string::npos ? "" : mask.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  bool dirs_only = type == kAttrDirectory;
  bool want_dirs = (type & kAttrDirectory) != 0;
  bool want_files = !dirs_only;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return found;
  while (dirent* de = readdir(d)) {
    std::string_view name = de->d_name;
    if (name == ".") continue;
    struct stat st;
    if (stat((dir + de->d_name).c_str(), &st) != 0) continue;
    bool is_dir = S_ISDIR(st.st_mode);
    if (is_dir ? !want_dirs : !want_files) continue;
    if (!mask_matches(pattern, name, dirs_only)) continue;
    found.push_back({std::string(name), is_dir ? kAttrDirectory : kAttrFile,
                     static_cast<int64_t>(st.st_size), st.st_mtime});
  }
  closedir(d);
  return found;
}

}  // namespace ornqx
