// ornasm: assembler and disassembler for ornqx program images.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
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
  std::string symbols;  // the symbols file (docs/symbols.md)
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

// Decoding single instructions of a memory image (word 0 on), shared by the
// disassembler and the player's debugger.
// Size in words of the instruction at `a`, or 0 when the word there is none.
size_t instruction_size(std::span<const int32_t> mem, size_t a);
// Names an operand: the target of a transfer of control (code) or the
// address a load_global reads (data); empty for none.
enum class OperandKind { code, data };
using OperandNamer = std::function<std::string(OperandKind kind, int64_t value)>;
// The instruction at `a` as ornasm writes it ("load_global fps",
// "jump L120"); `a` must start an instruction (instruction_size > 0).
std::string instruction_text(std::span<const int32_t> mem, size_t a, const OperandNamer& name);
// One flag per word: where an instruction starts, found by following
// control flow from the entry points given.
std::vector<uint8_t> code_starts(std::span<const int32_t> mem, const std::vector<size_t>& entries);

// The symbols file of an image: the image's name with its extension
// replaced by ".sym" (added when it has none).
inline std::string symbols_path(const std::string& image_path) {
  const size_t slash = image_path.rfind('/');
  const size_t dot = image_path.rfind('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? image_path.substr(0, dot) : image_path) + ".sym";
}

}  // namespace ornasm
