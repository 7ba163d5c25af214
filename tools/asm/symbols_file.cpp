// The symbols file written beside an image (docs/symbols.md): the program's
// own names for its code and data, and the source line of every address
// where a line's code starts, for the player's debugger.
#include <algorithm>
#include <map>
#include <sstream>

#include "assembler.h"

namespace ornasm {

std::string Assembler::symbols_text() const {
  std::ostringstream out;
  out << "ornqx-symbols 1\n";
  // Sorted by name, so that the file is the same from run to run.
  std::map<std::string, const Symbol*> named;
  for (const auto& [name, s] : symbols_)
    if (!s.loc.file.empty() && name[0] != '$') named.emplace(name, &s);
  for (const auto& [name, s] : named) {
    switch (s->kind) {
      case Symbol::process:
        out << "process " << name << " " << s->value << " " << blocks_[static_cast<size_t>(s->block)].type_code << "\n";
        break;
      case Symbol::label: out << "label " << name << " " << s->value << "\n"; break;
      case Symbol::global:
        if (s->is_string) {
          // A string's capacity is in the header word before its text.
          const size_t header = static_cast<size_t>(s->value - 1);
          const uint32_t capacity = header < mem_.size() ? (static_cast<uint32_t>(mem_[header]) & 0xFFFFFu) + 1 : 0;
          out << "string " << name << " " << s->value << " " << capacity << "\n";
        } else {
          out << "global " << name << " " << s->value << " " << s->words << "\n";
        }
        break;
      case Symbol::local: out << "local " << name << " " << s->value << " " << s->words << "\n"; break;
      default: break;
    }
  }
  // The main program, as a process named "main" (its code starts at start_ip).
  for (const auto& b : blocks_)
    if (b.is_main && !named.count("main")) out << "process main " << b.entry << " " << b.type_code << "\n";
  for (const auto& b : blocks_) {
    std::map<std::string, const Symbol*> privates;
    for (const auto& [name, s] : b.locals) privates.emplace(name, &s);
    for (const auto& [name, s] : privates)
      out << "private " << (b.is_main ? std::string("main") : b.name) << " " << name << " " << s->value << " "
          << s->words << "\n";
  }

  // Source lines: the last line marked at an address is the one whose code
  // starts there (labels and declarations before it emit nothing).
  std::vector<std::string> files;
  std::map<size_t, std::pair<size_t, int>> lines;  // address -> (file, line)
  for (const auto& [address, loc] : line_marks_) {
    auto f = std::find(files.begin(), files.end(), loc.file);
    if (f == files.end()) f = files.insert(files.end(), loc.file);
    lines[address] = {static_cast<size_t>(f - files.begin()), loc.line};
  }
  for (size_t i = 0; i < files.size(); ++i) out << "source " << i << " " << files[i] << "\n";
  for (const auto& [address, where] : lines)
    if (address < extent_) out << "line " << address << " " << where.first << " " << where.second << "\n";
  return out.str();
}

}  // namespace ornasm
