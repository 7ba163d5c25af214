// ornpack's subcommands. Each lives in its own file (pack_exe.cpp ...) and
// takes the arguments after its name; main.cpp dispatches by name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace ornpack {

struct Command {
  const char* name;
  const char* usage;  // one line: arguments
  int (*run)(const std::vector<std::string>& args);
};

int pack_exe(const std::vector<std::string>& args);

// Shared helpers (arguments.cpp): messages "ornpack COMMAND: ..." on
// standard error, returning exit status 2 (a bad command line) or 1 (the
// work failed); and a command's arguments read against its options (the
// output option -o / --output always among them), false after the fault
// and the usage have been printed.
int usage_error(const std::string& command, const std::string& message);
int failure(const std::string& command, const std::string& message);
bool read_args(const std::string& command, const std::vector<std::string>& args, std::vector<toolcli::Option> options,
               const std::string& usage, toolcli::CommandLine& cl);

// Shared helpers (files.cpp).
bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string& error);
// Writes through a temporary file in the same directory, renamed into place,
// so that a failure never leaves a partial file under the final name.
bool write_file_atomic(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode, std::string& error);

}  // namespace ornpack
