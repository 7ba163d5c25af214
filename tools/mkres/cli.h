// Shared pieces of the mkres command line: the subcommand table entry and
// argument helpers.
#pragma once
#include <string>
#include <vector>

#include "command_line.h"
#include "mkres.h"

namespace mkres {

struct Command {
  const char* name;
  const char* usage;  // arguments after the name
  const char* summary;
  int (*run)(const std::vector<std::string>& args);  // args after the name; exit status
};

// Prints "mkres: MESSAGE" on standard error; returns 1 (the failure status).
int fail(const std::string& message);
// The same for a bad command line ("usage: ..."); returns 2.
int usage_error(const std::string& message);
// Reads a command's arguments against its options (the output option
// -o / --output is always among them); on a bad command line prints the
// fault and `usage` and returns false: the command then exits with 2.
bool read_args(const std::vector<std::string>& args, std::initializer_list<toolcli::Option> options,
               const std::string& usage, toolcli::CommandLine& cl);
// "X,Y" (integers within int16); false when malformed.
bool parse_point(const std::string& text, Point& p);
// A graphic and its palette from a PNG, or a message. An indexed picture is
// taken as it is (remapped to `target` when one is given, unless
// `keep_indexed`); a true-colour one is quantised to `target`, or else to a
// palette made for it.
bool load_picture(const std::string& path, const Palette* target, Graphic& g, Palette& pal,
                  bool keep_indexed = false);
// The palette of a PNG or of a MAP, FPG, PAL or FNT file.
bool load_palette(const std::string& path, Palette& pal);

int cmd_map(const std::vector<std::string>& args);
int cmd_fpg(const std::vector<std::string>& args);
int cmd_pal(const std::vector<std::string>& args);
int cmd_png(const std::vector<std::string>& args);
int cmd_list(const std::vector<std::string>& args);
int cmd_wld(const std::vector<std::string>& args);
int cmd_wld_info(const std::vector<std::string>& args);
int cmd_wld_map(const std::vector<std::string>& args);

}  // namespace mkres
