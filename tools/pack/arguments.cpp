// Reading a subcommand's arguments with the tools' shared conventions.
#include <iostream>

#include "commands.h"

namespace ornpack {

int usage_error(const std::string& command, const std::string& message) {
  std::cerr << "ornpack " << command << ": " << message << "\n";
  return toolcli::kBadCommandLine;
}

int failure(const std::string& command, const std::string& message) {
  std::cerr << "ornpack " << command << ": " << message << "\n";
  return toolcli::kFailed;
}

bool read_args(const std::string& command, const std::vector<std::string>& args, std::vector<toolcli::Option> options,
               const std::string& usage, toolcli::CommandLine& cl) {
  // The list is this function's own copy, so adding the output option leaves the caller's
  // untouched; it must come before parse, which would otherwise not be told of -o.
  options.push_back(toolcli::kOutput);
  if (cl.parse(args, options)) return true;
  // The status is dropped here: callers turn false into kBadCommandLine themselves.
  usage_error(command, cl.error() + "\n" + usage);
  return false;
}

}  // namespace ornpack
