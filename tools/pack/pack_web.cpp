// ornpack web GAME [FILE...] [--data DIR] [--caption TEXT] [--env NAME=VALUE]...
//                  [--player DIR] -o OUT
//
// GAME is a packaged game (a player with its image and archive appended)
// or a program image; the FILEs and every file under --data DIR are the
// resources it reads, given with their names relative to the game's folder
// (a FILE's own name; a path under DIR). A packaged game's archive is
// unpacked into the folder. The player's ornqx.js and ornqx.wasm come from
// --player DIR (default: $ORNQX_WEB_PLAYER), as scripts/build-web.sh makes
// them.
#include <minizip/unzip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "commands.h"
#include "web_commands.h"

namespace fs = std::filesystem;

namespace ornpack {
namespace {

constexpr const char* kUsage =
    "usage: ornpack web GAME [FILE...] [--data DIR] [--caption TEXT] [--env NAME=VALUE]... [--player DIR] -o OUT";

int fail(const std::string& message) {
  std::cerr << "ornpack web: " << message << "\n";
  return 1;
}

uint32_t le32(const uint8_t* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      // Escaped so that nothing in a name can end the page's script element.
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string html_text(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void replace_all(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// A packaged game: the image and archive before its "QX" trailer. False
// when the file is not one (it is then an image itself).
bool split_package(const std::vector<uint8_t>& file, std::vector<uint8_t>& image, std::vector<uint8_t>& archive,
                   std::string& error) {
  const size_t n = file.size();
  if (n < 10 || file[n - 2] != 'Q' || file[n - 1] != 'X') return false;
  const uint64_t image_len = le32(&file[n - 10]), archive_len = le32(&file[n - 6]);
  if (image_len == 0) return false;
  if (image_len + archive_len + 10 > n) {
    error = "the package trailer names more bytes than the file has";
    return true;
  }
  const size_t start = n - 10 - static_cast<size_t>(image_len + archive_len);
  image.assign(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(start + image_len));
  archive.assign(file.begin() + static_cast<long>(start + image_len), file.end() - 10);
  return true;
}

// The members of a ZIP archive, by name.
bool unpack_archive(const std::vector<uint8_t>& archive, const fs::path& scratch,
                    std::map<std::string, std::vector<uint8_t>>& files, std::string& error) {
  std::string tmp_error;
  if (!write_file_atomic(scratch.string(), archive, 0644, tmp_error)) {
    error = tmp_error;
    return false;
  }
  unzFile zip = unzOpen64(scratch.string().c_str());
  bool ok = zip != nullptr;
  if (!ok) error = "the package's archive cannot be read";
  for (int r = ok ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; ok && r == UNZ_OK; r = unzGoToNextFile(zip)) {
    char name[1024];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      error = "the package's archive has a damaged entry";
      ok = false;
      break;
    }
    std::string member = name;
    if (!member.empty() && member.back() == '/') continue;  // a folder entry
    const std::string safe = game_file_name(member);
    if (safe.empty()) {
      error = "the package's archive holds a file outside its folder: " + member;
      ok = false;
      break;
    }
    std::vector<uint8_t> bytes;
    ok = unzOpenCurrentFile(zip) == UNZ_OK;
    uint8_t buf[65536];
    for (int got; ok && (got = unzReadCurrentFile(zip, buf, sizeof buf)) != 0;) {
      if (got < 0) ok = false;
      else bytes.insert(bytes.end(), buf, buf + got);
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    if (!ok) error = "the package's archive member " + member + " is damaged";
    files[safe] = std::move(bytes);
  }
  if (zip) unzClose(zip);
  fs::remove(scratch);
  return ok;
}

}  // namespace

std::string shipped_hash(const std::vector<uint8_t>& bytes) {
  uint32_t h = 0x811c9dc5u;
  for (uint8_t b : bytes) h = (h ^ b) * 0x01000193u;
  char out[12];
  std::snprintf(out, sizeof out, "%x", h);
  return out;
}

std::string game_file_name(const std::string& name) {
  std::string out, part;
  std::string s = name;
  for (char& c : s)
    if (c == '\\') c = '/';
  if (s.empty() || s[0] == '/') return "";
  size_t start = 0;
  while (start <= s.size()) {
    size_t slash = s.find('/', start);
    if (slash == std::string::npos) slash = s.size();
    part = s.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return "";
    out += (out.empty() ? "" : "/") + part;
    start = slash + 1;
  }
  return out;
}

namespace {

using GameFiles = std::map<std::string, std::vector<uint8_t>>;  // by name in the game's folder

// Adds the files named after the game, and every file below the data
// folder (named as they lie there); false with the reason otherwise.
bool add_given_files(const std::vector<std::string>& extra, const std::string& data_dir, GameFiles& files,
                     std::string& error) {
  for (const std::string& f : extra) {
    std::vector<uint8_t> bytes;
    if (!read_file(f, bytes, error)) return false;
    files[fs::path(f).filename().string()] = std::move(bytes);
  }
  if (data_dir.empty()) return true;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(data_dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string name = game_file_name(fs::relative(it->path(), data_dir).generic_string());
    std::vector<uint8_t> bytes;
    if (name.empty() || !read_file(it->path().string(), bytes, error)) {
      if (error.empty()) error = "bad name";
      return false;
    }
    files[name] = std::move(bytes);
  }
  if (ec) error = "cannot read " + data_dir + ": " + ec.message();
  return !ec;
}

// Writes the game's files into OUT/game and gives their list for the
// manifest (name, size and hash of each); false with the reason otherwise.
bool write_game_files(const std::string& out, const GameFiles& files, std::string& listed, std::string& error) {
  std::error_code ec;
  for (const auto& [name, bytes] : files) {
    const fs::path path = fs::path(out) / "game" / name;
    fs::create_directories(path.parent_path(), ec);
    if (ec || !write_file_atomic(path.string(), bytes, 0644, error)) {
      if (ec) error = "cannot create " + path.parent_path().string() + ": " + ec.message();
      return false;
    }
    listed += std::string(listed.empty() ? "" : ",") + "{\"name\":" + json_string(name) +
              ",\"size\":" + std::to_string(bytes.size()) + ",\"hash\":\"" + shipped_hash(bytes) + "\"}";
  }
  return true;
}

// The page's manifest: the image, the player's sizes, the environment
// (NAME=VALUE each) and the files.
std::string manifest_json(const std::string& image_name, size_t js_size, size_t wasm_size,
                          const std::vector<std::string>& env, const std::string& listed_files) {
  std::string manifest = "{\"image\":" + json_string(image_name) + ",\"player\":{\"js\":" +
                         std::to_string(js_size) + ",\"wasm\":" + std::to_string(wasm_size) + "},\"env\":{";
  for (size_t k = 0; k < env.size(); ++k) {
    const size_t eq = env[k].find('=');
    if (k) manifest += ',';
    manifest += json_string(env[k].substr(0, eq));
    manifest += ':';
    manifest += json_string(env[k].substr(eq + 1));
  }
  return manifest + "},\"files\":[" + listed_files + "]}";
}

}  // namespace

int pack_web(const std::vector<std::string>& args) {
  toolcli::CommandLine cl;
  if (!read_args("web", args, {{"--player", true}, {"--caption", true}, {"--data", true}, {"--env", true}}, kUsage, cl))
    return toolcli::kBadCommandLine;
  const char* env_player = std::getenv("ORNQX_WEB_PLAYER");
  const std::string player = cl.value("--player").value_or(env_player ? env_player : "");
  std::string caption = cl.value("--caption").value_or("");
  const std::string data_dir = cl.value("--data").value_or("");
  const std::string out = cl.value(toolcli::kOutput.name).value_or("");
  const std::vector<std::string> env = cl.values("--env");
  for (const std::string& v : env)
    if (v.find('=') == std::string::npos || v.find('=') == 0)
      return usage_error("web", "--env wants NAME=VALUE, not \"" + v + "\"\n" + kUsage);
  if (cl.positional().empty() || out.empty()) return usage_error("web", std::string("GAME and -o are required\n") + kUsage);
  const std::string game = cl.positional()[0];
  const std::vector<std::string> extra(cl.positional().begin() + 1, cl.positional().end());
  if (player.empty()) return usage_error("web", "--player DIR (or ORNQX_WEB_PLAYER) must name the folder holding ornqx.js and ornqx.wasm");

  std::string error;
  std::vector<uint8_t> js, wasm, game_bytes;
  if (!read_file((fs::path(player) / "ornqx.js").string(), js, error) ||
      !read_file((fs::path(player) / "ornqx.wasm").string(), wasm, error) || !read_file(game, game_bytes, error))
    return fail(error);

  GameFiles files;
  std::vector<uint8_t> image, archive;
  std::string image_name = fs::path(game).filename().string();
  std::error_code ec;
  fs::create_directories(fs::path(out) / "game", ec);
  if (ec) return fail("cannot create " + out + ": " + ec.message());
  if (split_package(game_bytes, image, archive, error)) {
    if (!error.empty()) return fail(game + ": " + error);
    image_name = fs::path(game).stem().string() + ".img";
    if (!archive.empty() && !unpack_archive(archive, fs::path(out) / ".archive.tmp", files, error))
      return fail(game + ": " + error);
  } else {
    image = std::move(game_bytes);
  }
  if (caption.empty()) caption = fs::path(game).stem().string();
  files[image_name] = std::move(image);
  std::string listed;
  if (!add_given_files(extra, data_dir, files, error) || !write_game_files(out, files, listed, error))
    return fail(error);

  std::string page = web_page_template();
  replace_all(page, "@MANIFEST@", manifest_json(image_name, js.size(), wasm.size(), env, listed));
  replace_all(page, "@CAPTION@", html_text(caption));
  const std::vector<uint8_t> page_bytes(page.begin(), page.end());
  if (!write_file_atomic((fs::path(out) / "index.html").string(), page_bytes, 0644, error) ||
      !write_file_atomic((fs::path(out) / "ornqx.js").string(), js, 0644, error) ||
      !write_file_atomic((fs::path(out) / "ornqx.wasm").string(), wasm, 0644, error))
    return fail(error);
  return 0;
}

}  // namespace ornpack
