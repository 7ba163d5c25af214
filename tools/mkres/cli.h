// Shared pieces of the mkres command line: the subcommand table entry and
// argument helpers.
#pragma once
#include <string>
#include <vector>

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
// "X,Y" (integers within int16); false when malformed.
bool parse_point(const std::string& text, Point& p);
// A graphic and its palette from a PNG, or a message.
bool load_png(const std::string& path, Graphic& g, Palette& pal);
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
