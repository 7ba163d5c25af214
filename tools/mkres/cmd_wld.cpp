// mkres wld IN.txt -o OUT.wld: a world file from its text description.
// mkres wld-info IN.wld [-o OUT.txt]: a world file back to that text.
// mkres wld-map IN [-o OUT.png] [--size N]: a top-down picture of a world
// (IN a world file or its description).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.h"
#include "world_model.h"
#include "world_text.h"

namespace mkres {

namespace {

constexpr int kDefaultMapSize = 512;
constexpr int kLargestMapSize = 8192;

bool is_world_file(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 3 && std::memcmp(bytes.data(), "wld", 3) == 0;
}

// The world in `path`, a world file or a text description; false after a
// message naming the file and the fault.
bool load_world(const std::string& path, World& world) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_file(path, bytes, error)) return fail(error), false;
  try {
    world = is_world_file(bytes) ? read_world_file(bytes)
                                 : parse_world_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
  } catch (const std::runtime_error& e) {  // WorldTextError or WorldFileError
    return fail(path + ": " + e.what()), false;
  }
}

// Colours of the map picture, 6-bit components.
Palette map_palette() {
  Palette pal{};
  const uint8_t colours[][3] = {
      {4, 6, 10},    // background
      {58, 58, 58},  // one-sided wall
      {63, 40, 8},   // two-sided wall: an opening between sectors
      {63, 12, 12},  // solid wall
      {20, 40, 63},  // point
      {16, 63, 16},  // flag
  };
  for (size_t i = 0; i < std::size(colours); i++)
    for (int c = 0; c < 3; c++) pal[i * 3 + c] = colours[i][c];
  return pal;
}

void warn(const std::string& path, const World& world) {
  for (const std::string& w : world_warnings(world)) std::fprintf(stderr, "mkres: %s: warning: %s\n", path.c_str(), w.c_str());
}

}  // namespace

int cmd_wld(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres wld IN.txt -o OUT.wld";
  toolcli::CommandLine cl;
  if (!read_args(args, {}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(-1);
  if (cl.positional().size() != 1 || out.empty()) return usage_error(usage);
  const std::string& in = cl.positional()[0];
  std::vector<uint8_t> text;
  std::string error;
  if (!read_file(in, text, error)) return fail(error);
  World world;
  try {
    world = parse_world_text(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const WorldTextError& e) {
    return fail(in + ": " + e.what());
  }
  warn(in, world);
  const std::vector<uint8_t> bytes = world_file_bytes(world);
  if (!write_file(out, bytes, error)) return fail(error);
  return toolcli::kDone;
}

int cmd_wld_info(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres wld-info IN.wld [-o OUT.txt]";
  toolcli::CommandLine cl;
  if (!read_args(args, {}, usage, cl)) return toolcli::kBadCommandLine;
  if (cl.positional().size() != 1) return usage_error(usage);
  const std::string& in = cl.positional()[0];
  const std::string out = cl.value(toolcli::kOutput.name).value_or("");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!read_file(in, bytes, error)) return fail(error);
  World world;
  try {
    world = read_world_file(bytes);
  } catch (const WorldFileError& e) {
    return fail(in + ": " + e.what());
  }
  warn(in, world);
  const std::string text = world_text(world);
  if (out.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (!write_file(out, std::vector<uint8_t>(text.begin(), text.end()), error)) return fail(error);
  return 0;
}

int cmd_wld_map(const std::vector<std::string>& args) {
  const std::string usage = "usage: mkres wld-map IN.wld|IN.txt [-o OUT.png] [--size N]";
  toolcli::CommandLine cl;
  if (!read_args(args, {{"--size", true}}, usage, cl)) return toolcli::kBadCommandLine;
  if (cl.positional().size() != 1) return usage_error(usage);
  const std::string& in = cl.positional()[0];
  std::string out = cl.value(toolcli::kOutput.name).value_or("");
  int size = kDefaultMapSize;
  if (auto v = cl.value("--size")) {
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    if (v->empty() || *end || n < 1 || n > kLargestMapSize)
      return usage_error("--size wants 1.." + std::to_string(kLargestMapSize));
    size = static_cast<int>(n);
  }
  if (out.empty()) out = in.substr(0, in.rfind('.')) + ".png";
  World world;
  if (!load_world(in, world)) return 1;
  const WorldMapImage image = draw_world_map(world, size);
  Graphic g;
  g.width = image.width;
  g.height = image.height;
  g.pixels = image.pixels;
  std::string error;
  if (!write_png(out, g, map_palette(), error)) return fail(error);
  return 0;
}

}  // namespace mkres
