/*
 * Splits a tool's arguments into positional ones and (name, value) pairs, then answers queries on
 * them. Call parse first: it clears the results of an earlier run, and after a failure it leaves
 * whatever was read up to the bad argument. Options are stored under their main name even when the
 * alias was typed, so queries must use the main name.
 */
#include "command_line.h"

namespace toolcli {

bool CommandLine::parse(const std::vector<std::string>& args, const std::vector<Option>& options) {
  positional_.clear();
  given_.clear();
  error_.clear();
  auto find = [&](std::string_view name) -> const Option* {
    for (const Option& o : options)
      if (name == o.name || (o.alias && name == o.alias)) return &o;
    return nullptr;
  };
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" or anything after "--" is a file name; so is a negative number.
    bool looks_like_option = !options_ended && a.size() > 1 && a[0] == '-' &&
                             !(a[1] >= '0' && a[1] <= '9');
    if (!looks_like_option) {
      positional_.push_back(a);
      continue;
    }
    if (a == "--") {
      options_ended = true;
      continue;
    }
    // Splits at the first '=', so a value may itself contain one: "--name=a=b" gives "a=b".
    size_t eq = a.find('=');
    std::string name = a.substr(0, eq);
    const Option* o = find(name);
    if (!o) {
      error_ = "unknown option '" + name + "'";
      return false;
    }
    if (!o->takes_value) {
      if (eq != std::string::npos) {
        error_ = "option '" + name + "' takes no value";
        return false;
      }
      given_.emplace_back(o->name, std::string());
      continue;
    }
    if (eq != std::string::npos) {
      given_.emplace_back(o->name, a.substr(eq + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, even "--" or another
      // option's name.
      given_.emplace_back(o->name, args[++i]);
    } else {
      error_ = "option '" + name + "' needs a value";
      return false;
    }
  }
  return true;
}

bool CommandLine::has(std::string_view name) const {
  for (const auto& [n, v] : given_)
    if (n == name) return true;
  return false;
}

// A flag that was given yields an empty string, not an empty optional.
std::optional<std::string> CommandLine::value(std::string_view name) const {
  std::optional<std::string> last;
  for (const auto& [n, v] : given_)
    if (n == name) last = v;
  return last;
}

std::vector<std::string> CommandLine::values(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : given_)
    if (n == name) out.push_back(v);
  return out;
}

std::string CommandLine::take_output(int legacy_index) {
  if (auto o = value(kOutput.name)) return *o;
  int count = static_cast<int>(positional_.size());
  // With three positional arguments, -1 becomes index 2, the last one.
  int at = legacy_index < 0 ? count + legacy_index : legacy_index;
  if (at < 0 || at >= count) return {};
  std::string out = positional_[static_cast<size_t>(at)];
  // Later arguments move down one place, so take the output before reading positional() by index.
  // A second call would remove another argument.
  positional_.erase(positional_.begin() + at);
  return out;
}

}  // namespace toolcli
