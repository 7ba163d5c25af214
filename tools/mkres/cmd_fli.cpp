// mkres fli FRAME.png... -o OUT.fli|OUT.flc: an animation of these frames.
// Indexed frames keep their own palettes (a frame whose palette changes
// carries its colours); true-colour frames are quantised to the palette of
// the first frame (or, when it is true colour too, to a palette made for
// it), so that the animation's colours hold still.
#include "cli.h"
#include "fli.h"

namespace mkres {

int cmd_fli(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres fli FRAME.png... -o OUT.fli|OUT.flc";
  toolcli::CommandLine cl;
  if (!read_args(args, {}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(0);
  if (out.empty() || cl.positional().empty()) return usage_error(usage);
  const bool flc = out.size() >= 4 && (out.compare(out.size() - 4, 4, ".flc") == 0 || out.compare(out.size() - 4, 4, ".FLC") == 0);
  std::vector<Graphic> frames;
  std::vector<Palette> palettes;
  for (const std::string& path : cl.positional()) {
    Graphic g;
    Palette pal;
    if (!load_picture(path, frames.empty() ? nullptr : &palettes[0], g, pal, true)) return toolcli::kFailed;
    if (!frames.empty() && (g.width != frames[0].width || g.height != frames[0].height))
      return fail(path + " is " + std::to_string(g.width) + "x" + std::to_string(g.height) + ", but the first frame is " +
                  std::to_string(frames[0].width) + "x" + std::to_string(frames[0].height));
    if (g.width > 65535 || g.height > 65535 || frames.size() >= 65535)
      return fail("an animation holds up to 65535 frames of up to 65535 x 65535");
    frames.push_back(std::move(g));
    palettes.push_back(pal);
  }
  std::string error;
  if (!write_file(out, fli_animation(frames, palettes, flc), error)) return fail(error);
  return toolcli::kDone;
}

}  // namespace mkres
