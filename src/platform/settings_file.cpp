#include "platform/settings_file.h"

#include <cstdio>
#include <cstdlib>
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

std::string defaults_text(const HotKeySpec& spec) {
  std::string text;
  for (const char* key : spec.default_keys)
    if (key) text += (text.empty() ? "" : " and ") + std::string(key);
  return text.empty() ? "no key" : text;
}

// [keys] NAME = "Ctrl+Alt+P" or ["Pause", "P"]; [] takes every key away.
void read_key_bindings(Settings& s, const toml::table& keys, const std::string& path) {
  for (const auto& [name, value] : keys) {
    const std::string where = path + ": keys." + std::string(name.str());
    const HotKeySpec* spec = hot_key_by_name(std::string(name.str()));
    if (!spec) {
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
    const std::string used = bound.empty() ? defaults_text(*spec) : "the other keys given";
    for (const std::string& text : bad)
      warn(where, "\"" + text + "\" is not a key (such as \"Ctrl+Alt+P\" or \"Pause\"); using " + used);
    if (bound.empty() && !bad.empty()) bound = default_hot_keys()[static_cast<size_t>(spec->which)].keys;
    s.hot_keys[static_cast<size_t>(spec->which)].keys = bound;
  }
}

// [controller] NAME = 9 or [9, 10]: joystick buttons, from 0.
void read_button_bindings(Settings& s, const toml::table& buttons, const std::string& path) {
  for (const auto& [name, value] : buttons) {
    const std::string where = path + ": controller." + std::string(name.str());
    const HotKeySpec* spec = hot_key_by_name(std::string(name.str()));
    if (!spec) {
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
    s.hot_keys[static_cast<size_t>(spec->which)].buttons = bound;
  }
}

// A top-level key: one of the settings.
void read_setting(Settings& s, const std::string& key, const toml::node& value, const std::string& path) {
  const std::string where = path + ": " + key;
  const SettingSpec* spec = setting_by_file_key(key);
  if (!spec) {
    warn(where, "not a setting; ignored");
    return;
  }
  std::string text;
  if (!as_setting_text(value, text)) {
    warn(where, "not a value (a number, text, true or false, or a list of them); ignored");
    return;
  }
  spec->read(s, where, text);
}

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
  toml::table file;
  try {
    file = toml::parse(text, path);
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
