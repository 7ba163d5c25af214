// ornpack exe: a packaged executable is the player followed by the program
// image, the resource archive and a 10-byte trailer (u32 image length,
// u32 archive length, "QX"), all little-endian.
#include <iostream>
#include <limits>

#include "commands.h"

namespace ornpack {
namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

int fail(const std::string& message) { return failure("exe", message); }

}  // namespace

int pack_exe(const std::vector<std::string>& args) {
  const std::string usage = "usage: ornpack exe --player PLAYER --image IMAGE [--zip ARCHIVE] -o OUT";
  toolcli::CommandLine cl;
  if (!read_args("exe", args, {{"--player", true}, {"--image", true}, {"--zip", true}}, usage, cl))
    return toolcli::kBadCommandLine;
  if (!cl.positional().empty()) return usage_error("exe", "unexpected argument '" + cl.positional()[0] + "'\n" + usage);
  const std::string player = cl.value("--player").value_or(""), image = cl.value("--image").value_or("");
  const std::string zip = cl.value("--zip").value_or(""), out = cl.take_output(0);
  if (player.empty() || image.empty() || out.empty())
    return usage_error("exe", "--player, --image and -o are required\n" + usage);

  std::vector<uint8_t> bytes, image_bytes, zip_bytes;
  std::string error;
  if (!read_file(player, bytes, error) || !read_file(image, image_bytes, error) ||
      (!zip.empty() && !read_file(zip, zip_bytes, error)))
    return fail(error);
  // An image length of 0 would mark the file as not packaged.
  if (image_bytes.empty()) return fail("the image " + image + " is empty");
  constexpr size_t limit = std::numeric_limits<uint32_t>::max();
  if (image_bytes.size() > limit || zip_bytes.size() > limit) return fail("the image or the archive is larger than 4 GB");

  bytes.insert(bytes.end(), image_bytes.begin(), image_bytes.end());
  bytes.insert(bytes.end(), zip_bytes.begin(), zip_bytes.end());
  put_u32(bytes, static_cast<uint32_t>(image_bytes.size()));
  put_u32(bytes, static_cast<uint32_t>(zip_bytes.size()));
  bytes.push_back('Q');
  bytes.push_back('X');
  if (!write_file_atomic(out, bytes, 0755, error)) return fail(error);
  return toolcli::kDone;
}

}  // namespace ornpack
