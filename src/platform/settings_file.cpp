#include "platform/settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <toml++/toml.h>

#include "platform/settings.h"

namespace ornqx {

namespace {

constexpr const char* kFileName = "settings.toml";
constexpr int64_t kMaxButton = 255;

void warn(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "ornqx: warning: %s: %s\n", where.c_str(), what.c_str());
}

// A value as the text its variable would hold: switches as 1 or 0, lists
// with commas. False for values no setting takes (tables, dates).
bool as_setting_text(const toml::node& value, std::string& text) {
  if (const auto* b = value.as_boolean()) text = b->get() ? "1" : "0";
  else if (const auto* i = value.as_integer()) text = std::to_string(i->get());
  else if (const auto* f = value.as_floating_point()) {
    std::ostringstream out;
    out << f->get();
    text = out.str();
  } else if (const auto* s = value.as_string()) text = s->get();
  else if (const auto* a = value.as_array()) {
    text.clear();
    for (const toml::node& item : *a) {
      std::string one;
      if (!as_setting_text(item, one) || item.is_array()) return false;
      text += (text.empty() ? "" : ",") + one;
    }
  } else {
    return false;
  }
  return true;
}

// The value as a list of nodes: an array's items, or the value alone.
std::vector<const toml::node*> items_of(const toml::node& value) {
  std::vector<const toml::node*> items;
  if (const auto* a = value.as_array())
    for (const toml::node& item : *a) items.push_back(&item);
  else
    items.push_back(&value);
  return items;
}

std::string defaults_text(const HotKeySpec& entry) {
  std::string text;
  for (const char* key : entry.default_keys)
    if (key) text += (text.empty() ? "" : " and ") + std::string(key);
  return text.empty() ? "no key" : text;
}

// [keys] NAME = "Ctrl+Alt+P" or ["Pause", "P"]; [] takes every key away.
void read_key_bindings(Settings& s, const toml::table& keys, const std::string& path) {
  for (const auto& [name, value] : keys) {
    const std::string where = path + ": keys." + std::string(name.str());
    const HotKeySpec* entry = hot_key_by_name(std::string(name.str()));
    if (!entry) {
      warn(where, "not a hot key; ignored");
      continue;
    }
    std::vector<KeyBinding> bound;
    std::vector<std::string> bad;
    for (const toml::node* item : items_of(value)) {
      KeyBinding b;
      const auto* text = item->as_string();
      if (text && parse_key_binding(text->get(), b)) {
        bound.push_back(b);
        continue;
      }
      as_setting_text(*item, bad.emplace_back());
    }
    // Keys that are all bad leave the hot key with its defaults, not none.
    const std::string used = bound.empty() ? defaults_text(*entry) : "the other keys given";
    for (const std::string& text : bad)
      warn(where, "\"" + text + "\" is not a key (such as \"Ctrl+Alt+P\" or \"Pause\"); using " + used);
    if (bound.empty() && !bad.empty()) bound = default_hot_keys()[static_cast<size_t>(entry->which)].keys;
    s.hot_keys[static_cast<size_t>(entry->which)].keys = bound;
  }
}

// [controller] NAME = 9 or [9, 10]: joystick buttons, from 0.
void read_button_bindings(Settings& s, const toml::table& buttons, const std::string& path) {
  for (const auto& [name, value] : buttons) {
    const std::string where = path + ": controller." + std::string(name.str());
    const HotKeySpec* entry = hot_key_by_name(std::string(name.str()));
    if (!entry) {
      warn(where, "not a hot key; ignored");
      continue;
    }
    std::vector<int> bound;
    for (const toml::node* item : items_of(value)) {
      const auto* n = item->as_integer();
      if (n && n->get() >= 0 && n->get() <= kMaxButton) {
        bound.push_back(static_cast<int>(n->get()));
        continue;
      }
      std::string shown;
      as_setting_text(*item, shown);
      warn(where, "\"" + shown + "\" is not a button number (0 to 255); using the other buttons given");
    }
    s.hot_keys[static_cast<size_t>(entry->which)].buttons = bound;
  }
}

// A top-level key: one of the settings.
void read_setting(Settings& s, const std::string& key, const toml::node& value, const std::string& path) {
  const std::string where = path + ": " + key;
  const SettingSpec* entry = setting_by_file_key(key);
  if (!entry) {
    warn(where, "not a setting; ignored");
    return;
  }
  std::string text;
  if (!as_setting_text(value, text)) {
    warn(where, "not a value (a number, text, true or false, or a list of them); ignored");
    return;
  }
  entry->read(s, where, text);
}

// The TOML reader of this toml++ version (3.3) takes many characters
// outside ASCII (most of U+00A0 to U+04FF, U+3000 to U+33FF and U+FB36 to
// U+FEFE) for a point it cannot reach, which is undefined behaviour, in
// more than one place. Settings need none of them, so a file is read only
// in ASCII: in comments such characters are replaced by '?' (comments are
// ignored anyway); anywhere else the file is refused, with its line named.
class TomlScreen {
 public:
  // The text to read, or false with `line` the first line refused.
  bool screen(const std::string& text, std::string& out, int& line) {
    out.clear();
    out.reserve(text.size());
    line = 1;
    for (size_t i = 0; i < text.size(); i++) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) {
        if (place_ != Place::comment) return false;
        out += '?';
        while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) i++;
        continue;
      }
      if (c == '\n') line++;
      // The characters a quote, an escape or a comment takes go out as they are.
      const size_t taken = follow(text, i, c);
      out.append(text, i, taken);
      i += taken - 1;
    }
    return true;
  }

 private:
  enum class Place { line, comment, basic, literal, multiline_basic, multiline_literal };

  static bool at(const std::string& t, size_t i, const char* s) { return t.compare(i, std::strlen(s), s) == 0; }
  size_t go(Place next, size_t taken) {
    place_ = next;
    return taken;
  }

  // Where the text is after the character at i (in a comment, a string or
  // neither), and how many characters that takes.
  size_t follow(const std::string& t, size_t i, unsigned char c) {
    switch (place_) {
      case Place::line:
        if (c == '#') return go(Place::comment, 1);
        if (at(t, i, "\"\"\"")) return go(Place::multiline_basic, 3);
        if (at(t, i, "'''")) return go(Place::multiline_literal, 3);
        if (c == '"') return go(Place::basic, 1);
        if (c == '\'') return go(Place::literal, 1);
        return 1;
      case Place::comment: return c == '\n' ? go(Place::line, 1) : 1;
      case Place::basic:
      case Place::multiline_basic: {
        const bool escape_next = c == '\\' && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) < 0x80 &&
                                 t[i + 1] != '\n';
        if (escape_next) return 2;  // an escaped quote ends nothing
        if (place_ == Place::multiline_basic) return at(t, i, "\"\"\"") ? go(Place::line, 3) : 1;
        return c == '"' || c == '\n' ? go(Place::line, 1) : 1;
      }
      case Place::literal: return c == '\'' || c == '\n' ? go(Place::line, 1) : 1;
      case Place::multiline_literal: return at(t, i, "'''") ? go(Place::line, 3) : 1;
    }
    return 1;
  }

  Place place_ = Place::line;
};

}  // namespace

std::vector<std::string> settings_file_paths(const std::string& game_path) {
  std::vector<std::string> paths;
  if (!game_path.empty()) {
    const std::filesystem::path folder = std::filesystem::path(game_path).parent_path();
    paths.push_back((folder.empty() ? std::filesystem::path(kFileName) : folder / kFileName).string());
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config && *config == '/')
    paths.push_back(std::string(config) + "/ornqx/" + kFileName);
  else if (home && *home)
    paths.push_back(std::string(home) + "/.config/ornqx/" + kFileName);
  return paths;
}

void read_settings_text(Settings& s, const std::string& text, const std::string& path) {
  std::string screened;
  int line = 0;
  if (!TomlScreen().screen(text, screened, line)) {
    warn(path, "line " + std::to_string(line) + " holds a character outside ASCII (only comments may); using none of it");
    return;
  }
  toml::table file;
  try {
    file = toml::parse(screened, path);
  } catch (const toml::parse_error& e) {
    warn(path, "not a settings file (line " + std::to_string(e.source().begin.line) + ": " +
                   std::string(e.description()) + "); using none of it");
    return;
  }
  for (const auto& [key, value] : file) {
    const std::string name(key.str());
    const toml::table* table = value.as_table();
    if (name == "keys" && table) read_key_bindings(s, *table, path);
    else if (name == "controller" && table) read_button_bindings(s, *table, path);
    else read_setting(s, name, value, path);
  }
}

void read_settings_file(Settings& s, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad() || std::filesystem::is_directory(path, ec)) {
    warn(path, "cannot be read; using none of it");
    return;
  }
  read_settings_text(s, text.str(), path);
}

}  // namespace ornqx
