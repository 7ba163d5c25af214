// World files from a readable text description of a level, and back.
//
//   build_world_file("world name=\"hall\" sky=7\n"
//                    "sector hall floor=0 ceiling=128 wall=3 outline 0,0 0,256 256,256 256,0\n")
//
// gives the bytes of a world file that `load_wld` reads; describe_world_file
// prints such bytes in the same text form, which builds the same bytes again.
// The format is described in docs/mkres_worlds.md.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mkres {

// A description that cannot be built: the line (from 1) and what is wrong.
// what() is "line N: MESSAGE".
class WorldTextError : public std::runtime_error {
 public:
  WorldTextError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line), message_(message) {}
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  int line_;
  std::string message_;
};

// Bytes that are not a world file, or that end before what they announce.
// what() says what is wrong and where ("file ends inside wall 3 ...").
class WorldFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The world file described; throws WorldTextError.
std::vector<uint8_t> build_world_file(std::string_view description);
// The description of a world file; throws WorldFileError. Reads only within
// `bytes`.
std::string describe_world_file(std::span<const uint8_t> bytes);
inline std::string describe_world_file(const std::vector<uint8_t>& bytes) {
  return describe_world_file(std::span<const uint8_t>(bytes.data(), bytes.size()));
}

}  // namespace mkres
