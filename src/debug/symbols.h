// The program's own names, read from the symbols file ornasm writes beside
// the image (docs/symbols.md): labels, processes, globals, local and
// private variables, and the source line of code addresses. The file is
// untrusted input: a bad one is refused whole, with the line at fault.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ornqx {

struct SymbolTable {
  enum class Kind { label, process, global, string };
  struct Named {
    std::string name;
    Kind kind = Kind::label;
    int32_t address = 0;  // code address, or the word address of a global (of a string's text)
    int32_t words = 1;    // globals: elements; strings: characters
    int32_t type = 0;     // processes: the type code
  };
  // A variable in every process block (`block` empty: a public local) or in
  // the private part of one block's processes ("main" for the main program).
  struct Slot {
    std::string block, name;
    int32_t slot = 0, words = 1;
  };
  struct Line {
    int32_t address = 0;
    uint32_t source = 0;  // index into `sources`
    int32_t line = 0;
  };
  std::vector<Named> code;  // labels and processes, by address
  std::vector<Named> data;  // globals and strings, by address
  std::vector<Slot> slots;
  std::vector<std::string> sources;
  std::vector<Line> lines;  // by address

  bool empty() const { return code.empty() && data.empty() && slots.empty() && lines.empty(); }
  const Named* find(std::string_view name) const;
  // The code name at or before `address` (for "name+offset"), or null.
  const Named* code_before(int64_t address) const;
  // The global whose words hold `address`, or null.
  const Named* data_holding(int64_t address) const;
  const Named* process_of_type(int32_t type) const;
  // The line whose code holds `address` (the last at or before it), or null.
  const Line* line_of(int64_t address) const;
};

// Limits for the reader; a file beyond them is refused.
inline constexpr size_t kMaxSymbolsFileBytes = 64u << 20;
inline constexpr size_t kMaxSymbolNameLength = 255;

// Reads the text of a symbols file into `table` (left empty on failure);
// false with `error` saying which line is wrong and why.
bool parse_symbols(std::string_view text, SymbolTable& table, std::string& error);

}  // namespace ornqx
