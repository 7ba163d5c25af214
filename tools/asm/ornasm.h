// ornasm: assembler and disassembler for ornqx program images.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ornasm {

struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;
  int column = 0;        // 0 when the message concerns the whole line
  bool warning = false;  // warnings leave the image as it is
  std::string text() const;  // "file:line: error: message", "file:line:column: warning: message"
};

// A run lists this many errors at most, then says that it stopped.
constexpr size_t kMostErrorsListed = 100;

// A program image in memory: the ten header words, and the memory image from
// word 0 up to its end (words 0..8 repeat the header; word 9 onward is the data
// that the file holds compressed).
struct Image {
  std::array<int32_t, 10> header{};
  std::vector<int32_t> mem;
  uint8_t stub_selector = 0x6A;
  std::map<std::string, int32_t> symbols;  // labels, processes and globals, for tests and tools
};

struct AssemblyResult {
  Image image;
  std::vector<Diagnostic> errors;
  std::vector<Diagnostic> warnings;
  bool ok() const { return errors.empty(); }
};

// Reads the file named by an .include; false when it cannot be read.
using FileReader = std::function<bool(const std::string& path, std::string& contents)>;
bool read_whole_file(const std::string& path, std::string& contents);

AssemblyResult assemble(const std::string& source, const std::string& file_name,
                        const FileReader& reader = read_whole_file);

// The bytes of the program image file: stub, header words, zlib stream.
std::vector<uint8_t> image_file_bytes(const Image& image);
// Parses a program image file; false with a message when it is not one.
bool parse_image_file(const std::vector<uint8_t>& bytes, Image& image, std::string& error);

// Source that assembles back to the same image file.
std::string disassemble(const Image& image);

}  // namespace ornasm
