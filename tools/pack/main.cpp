// ornpack COMMAND ARGS: tools that package ornqx games.
// Exit status: 0 done, 1 the work failed, 2 a bad command line.
#include <cstring>
#include <iostream>

#include "build_id.h"
#include "commands.h"
#include "pack_commands.h"
#include "web_commands.h"

namespace {

const ornpack::Command commands[] = {
    {"exe", "--player PLAYER --image IMAGE [--zip ARCHIVE] -o OUT", ornpack::pack_exe},
    {"dat", "OUT.dat (--image IMAGE | --key HEX)... FILE...", ornpack::pack_dat},
    {"zip", "OUT.zip [MEMBER=]FILE...", ornpack::pack_zip},
    {"texts", "OUT PLAYER TEXTS.txt [--scramble]", ornpack::pack_texts},
    {"web", "GAME [FILE...] [--data DIR] [--caption TEXT] [--env NAME=VALUE]... [--player DIR] -o OUT",
     ornpack::pack_web},
};

void print_usage(std::ostream& out) {
  out << "usage:\n";
  for (const auto& c : commands) out << "  ornpack " << c.name << " " << c.usage << "\n";
  out << "  ornpack --help | --version\n"
         "exit status: 0 done, 1 failed, 2 bad command line\n";
}

int usage() {
  print_usage(std::cerr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string name = argv[1];
  if (name == "-h" || name == "--help") return print_usage(std::cout), 0;
  if (name == "--version") return std::cout << "ornpack (" ORNQX_VERSION ")\nbuild " ORNQX_BUILD_ID "\n", 0;
  for (const auto& c : commands)
    if (name == c.name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  std::cerr << "ornpack: unknown command '" << name << "'\n";
  return usage();
}
