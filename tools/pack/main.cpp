// ornpack COMMAND ARGS: tools that package ornqx games.
// Exit status: 0 done, 1 the work failed, 2 a bad command line.
#include <cstring>
#include <iostream>

#include "build_id.h"
#include "commands.h"
#include "pack_commands.h"
#include "web_commands.h"

namespace {

// Both the dispatch in main and the usage listing walk this table, so a subcommand added here is
// found and shown in table order.
const ornpack::Command commands[] = {
    {"exe", "--player PLAYER --image IMAGE [--zip ARCHIVE] -o OUT", ornpack::pack_exe},
    {"dat", "(--image IMAGE | --key HEX)... FILE... -o OUT.dat", ornpack::pack_dat},
    {"zip", "[MEMBER=]FILE... -o OUT.zip", ornpack::pack_zip},
    {"texts", "PLAYER TEXTS.txt -o OUT [--scramble]", ornpack::pack_texts},
    {"web", "GAME [FILE...] [--data DIR] [--caption TEXT] [--env NAME=VALUE]... [--player DIR] -o OUT",
     ornpack::pack_web},
};

void print_usage(std::ostream& out) {
  out << "usage:\n";
  for (const auto& c : commands) out << "  ornpack " << c.name << " " << c.usage << "\n";
  out << "  ornpack --help | --version\n"
         "Options take their value as --name VALUE or --name=VALUE; -o OUT may also be --output OUT.\n"
         "Archive members carry their files' dates, or the date of SOURCE_DATE_EPOCH when it is set.\n"
      << toolcli::kExitStatusHelp;
}

// For a faulty command line: the same text as --help, but on standard error and with a failing
// status, so it can't mix with output a script captures.
int usage() {
  print_usage(std::cerr);
  return toolcli::kBadCommandLine;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string name = argv[1];
  if (name == "-h" || name == "--help") return print_usage(std::cout), toolcli::kDone;
  if (name == "--version") return std::cout << "ornpack (" ORNQX_VERSION ")\nbuild " ORNQX_BUILD_ID "\n", toolcli::kDone;
  // Names must match exactly; abbreviations fall through to the unknown command message.
  for (const auto& c : commands) {
    if (name != c.name) continue;
    // argc is at least 2 here, so the range is valid, and empty when nothing follows the name.
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Help is looked for before the subcommand runs, so `ornpack zip a.txt --help` prints the
    // usage line and writes nothing. The scan ends at "--", so in `ornpack zip -- -h` the -h is
    // passed on to pack_zip.
    for (const std::string& a : args) {
      if (a == "--") break;
      if (a == "--help" || a == "-h")
        return std::cout << "usage: ornpack " << c.name << " " << c.usage << "\n" << toolcli::kExitStatusHelp, toolcli::kDone;
    }
    return c.run(args);
  }
  std::cerr << "ornpack: unknown command '" << name << "'\n";
  return usage();
}
