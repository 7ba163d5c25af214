// mkres: makes the player's resource files from pictures and reads them
// back. One subcommand per kind of file; each lives in its own cmd_*.cpp.
// Exit status: 0 done, 1 the work failed, 2 a bad command line.
#include <cstdio>
#include <cstring>

#include "build_id.h"
#include "cli.h"
#include "fli.h"
#include "fnt.h"

namespace {

// Picks a subcommand by name from one table and hands it the remaining arguments. The same table
// feeds the general usage text and the help of a single command, so a new entry here is enough to
// make a command both callable and documented. main deals with help and version requests itself
// before running a command, and the command's result becomes the exit status.
const mkres::Command kCommands[] = {
    {"map", "IN.png -o OUT.map [-p X,Y]... [--palette FILE]", "one graphic from a PNG", mkres::cmd_map},
    {"fpg", "CODE=IN.png[@X,Y]... -o OUT.fpg [--palette FILE]", "a collection of graphics", mkres::cmd_fpg},
    {"pal", "IN -o OUT.pal", "a palette file from a PNG or from a MAP, FPG, PAL or FNT file", mkres::cmd_pal},
    {"png", "IN [CODE] -o OUT.png", "a MAP, FPG graphic or PAL file back to an indexed PNG", mkres::cmd_png},
    {"fnt", "IN.png -o OUT.fnt [--spacing N]", "a font from a picture of 16 x 16 character cells", mkres::cmd_fnt},
    {"fnt-ttf", "FONT.ttf SIZE -o OUT.fnt [--ink N|R,G,B|#RRGGBB] [--palette FILE] [--chars A-B]",
     "a font rendered from a TrueType font at SIZE pixels, its ink palette entry N or the one nearest the colour",
     mkres::cmd_fnt_ttf},
    {"fnt-png", "IN.fnt -o OUT.png", "a font back to a sheet of 16 x 16 character cells", mkres::cmd_fnt_png},
    {"fli", "FRAME.png... -o OUT.fli|OUT.flc", "an animation of these frames (.flc: 8-bit colours)", mkres::cmd_fli},
    {"list", "IN", "what a MAP, FPG, PAL or FNT file holds", mkres::cmd_list},
    {"wld", "IN.txt -o OUT.wld", "a world file from a text description of the level (docs/mkres_worlds.md)", mkres::cmd_wld},
    {"wld-info", "IN.wld [-o OUT.txt]", "a world file back to its text description", mkres::cmd_wld_info},
    {"wld-map", "IN.wld|IN.txt [-o OUT.png] [--size N]", "a top-down picture of a world's map", mkres::cmd_wld_map},
};

void usage(FILE* out) {
  std::fprintf(out, "usage: mkres COMMAND ARGS...\n");
  for (const auto& c : kCommands) std::fprintf(out, "  mkres %s %s\n      %s\n", c.name, c.usage, c.summary);
  std::fprintf(out,
               "  mkres --help | --version\n"
               "PNG pictures may be indexed or true colour (quantised to --palette or to a new palette).\n"
               "Options take their value as --name VALUE or --name=VALUE; -o OUT may also be --output OUT.\n"
               "%s"
               "See docs/mkres.md.\n",
               toolcli::kExitStatusHelp);
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, since argv[1] is no argument when it is below 2. Help that was
  // asked for goes to stdout with success; a missing command gets the same text on stderr with the
  // bad command line status.
  if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
    usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? toolcli::kBadCommandLine : toolcli::kDone;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("mkres (%s)\nbuild %s\n", ORNQX_VERSION, ORNQX_BUILD_ID);
    return toolcli::kDone;
  }
  for (const auto& c : kCommands) {
    // The whole name must match, so "fnt" does not catch "fnt-ttf" and the order of the table does
    // not matter.
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // The command sees neither the program's name nor its own: for "mkres list a.fpg" it gets just
    // "a.fpg".
    std::vector<std::string> args(argv + 2, argv + argc);
    // Help is looked for before the command runs, so "mkres map a.png --help" writes no file.
    // After "--" the search stops, and a later "-h" reaches the command as an ordinary argument.
    for (const std::string& a : args) {
      if (a == "--") break;
      if (a == "--help" || a == "-h") {
        std::printf("usage: mkres %s %s\n  %s\n%s", c.name, c.usage, c.summary, toolcli::kExitStatusHelp);
        return toolcli::kDone;
      }
    }
    return c.run(args);
  }
  std::fprintf(stderr, "mkres: unknown command \"%s\"\n", argv[1]);
  usage(stderr);
  return toolcli::kBadCommandLine;
}
