// The command-line conventions every tool shares: options written
// `--name value` or `--name=value` (short ones `-o value`), `--` ending the
// options, the output file named with `-o OUT` (or `--output OUT`), and exit
// status 0 done, 1 the work failed, 2 a bad command line.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolcli {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

// The exit-status line every --help ends with.
constexpr const char* kExitStatusHelp = "exit status: 0 done, 1 failed, 2 bad command line\n";

struct Option {
  const char* name;          // "--palette", "-p"
  bool takes_value = false;
  const char* alias = nullptr;  // another spelling stored under `name` ("-o" for "--output")
};

// The options every command takes besides its own: the output file.
constexpr Option kOutput{"--output", true, "-o"};

class CommandLine {
 public:
  // Reads `args` against `options`; false with error() set for an unknown
  // option, an option without its value, or a value given to a flag.
  bool parse(const std::vector<std::string>& args, const std::vector<Option>& options);

  const std::vector<std::string>& positional() const { return positional_; }
  bool has(std::string_view name) const;
  // The last value given for the option, if any.
  std::optional<std::string> value(std::string_view name) const;
  // Every value given for the option, in order.
  std::vector<std::string> values(std::string_view name) const;
  // Every option given, in order: (name, value).
  const std::vector<std::pair<std::string, std::string>>& given() const { return given_; }
  const std::string& error() const { return error_; }

  // The output file: that of -o / --output when given, else the positional
  // argument at `legacy_index` (counted from the end when negative), which
  // is taken out of positional(). The positional form is the tools' older
  // one, kept so that existing scripts go on working. Empty when neither.
  std::string take_output(int legacy_index);

 private:
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> given_;
  std::string error_;
};

}  // namespace toolcli
