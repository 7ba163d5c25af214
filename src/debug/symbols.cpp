// Reading the symbols file: one record a line, a word naming its kind and
// then its fields separated by spaces ("label loop 1700"); the first line
// names the format and its version. Every number is checked to be a
// 32-bit value in range, every name to be short and printable.
#include "debug/symbols.h"

#include <algorithm>
#include <charconv>

namespace ornqx {

namespace {

constexpr std::string_view kFormatLine = "ornqx-symbols 1";

// The views point into the file's text, so a Fields must not outlive it.
struct Fields {
  std::vector<std::string_view> words;
  std::string_view rest_after_two;  // the rest of the line after the second word (source paths)
};

// Runs of spaces count as one separator. In "source 0 my dir/a.asm" the rest after two words is
// "my dir/a.asm", so a path keeps its spaces; with fewer than three words the rest is empty.
Fields split(std::string_view line) {
  Fields f;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') i++;
    if (i >= line.size()) break;
    if (f.words.size() == 2) f.rest_after_two = line.substr(i);
    size_t j = i;
    while (j < line.size() && line[j] != ' ') j++;
    f.words.push_back(line.substr(i, j - i));
    i = j;
  }
  return f;
}

// The whole text must be one decimal number that fits: "12x", "+5" and an empty field fail. A
// minus sign passes, so callers test the sign where it matters.
bool number(std::string_view text, int32_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Accepts bytes 33 to 126 only. Bytes above ASCII fail whether char is signed or not.
bool good_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxSymbolNameLength) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127; });
}

// One record into the table; empty on success, else what is wrong.
std::string record(const Fields& f, SymbolTable& t) {
  const auto& w = f.words;
  // There is at least one word, because parse_symbols skips blank lines.
  const std::string_view kind = w[0];
  // Reads the fields from `from` on and demands exactly as many as there are targets, so "label
  // loop 1700 5" is refused. Targets may be partly written on failure, but the record is then
  // dropped.
  auto numbers = [&](size_t from, std::initializer_list<int32_t*> outs) {
    size_t i = from;
    for (int32_t* o : outs)
      if (i >= w.size() || !number(w[i++], *o)) return false;
    return i == w.size();
  };
  if (kind == "label" || kind == "process" || kind == "global" || kind == "string") {
    SymbolTable::Named n;
    n.kind = kind == "label" ? SymbolTable::Kind::label
             : kind == "process" ? SymbolTable::Kind::process
             : kind == "global" ? SymbolTable::Kind::global
                                : SymbolTable::Kind::string;
    if (w.size() < 2 || !good_name(w[1])) return "a bad name";
    n.name = std::string(w[1]);
    // After the name, a label has an address, a process an address and its type, and a global or
    // string an address and a size.
    bool ok = n.kind == SymbolTable::Kind::label     ? numbers(2, {&n.address})
              : n.kind == SymbolTable::Kind::process ? numbers(2, {&n.address, &n.type})
                                                     : numbers(2, {&n.address, &n.words});
    if (!ok) return "bad numbers for a " + std::string(kind);
    if (n.address < 0 || n.words < 0) return "a negative address or size";
    (n.kind == SymbolTable::Kind::label || n.kind == SymbolTable::Kind::process ? t.code : t.data).push_back(std::move(n));
    return {};
  }
  if (kind == "local" || kind == "private") {
    SymbolTable::Slot s;
    size_t at = 1;
    // A private slot names its process first: "private ship speed 3 1" is slot 3, one word, in
    // block ship. For a local, block stays empty and the name comes one field earlier.
    if (kind == "private") {
      if (w.size() < 2 || !good_name(w[1])) return "a bad process name";
      s.block = std::string(w[1]);
      at = 2;
    }
    if (w.size() <= at || !good_name(w[at])) return "a bad name";
    s.name = std::string(w[at]);
    if (!numbers(at + 1, {&s.slot, &s.words}) || s.slot < 0 || s.words < 0) return "bad numbers for a " + std::string(kind);
    t.slots.push_back(std::move(s));
    return {};
  }
  if (kind == "source") {
    int32_t index;
    if (w.size() < 3 || !number(w[1], index)) return "a bad source record";
    // The index must equal the number of sources read so far, so that a line record's source can
    // be used directly as a position in the list.
    if (index != static_cast<int32_t>(t.sources.size())) return "sources out of order";
    if (f.rest_after_two.size() > 4096) return "a source path that is too long";
    t.sources.emplace_back(f.rest_after_two);
    return {};
  }
  if (kind == "line") {
    SymbolTable::Line l;
    // Only the sign is checked here; whether the source exists is tested once the whole file is
    // read, so line records may come before their sources.
    int32_t source;
    if (!numbers(1, {&l.address, &source, &l.line}) || l.address < 0 || source < 0) return "bad numbers for a line";
    l.source = static_cast<uint32_t>(source);
    t.lines.push_back(l);
    return {};
  }
  // The unknown word is cut to 32 characters to keep the message short.
  return "an unknown record '" + std::string(kind.substr(0, 32)) + "'";
}

// Needs v sorted by key. upper_bound finds the first entry past the address and the one before it
// is the answer: with keys 10, 20, 20, 30, address 25 gives the second 20 and address 5 gives
// null.
template <class T, class Key>
const T* last_at_or_before(const std::vector<T>& v, int64_t address, Key key) {
  auto it = std::upper_bound(v.begin(), v.end(), address, [&](int64_t a, const T& e) { return a < key(e); });
  return it == v.begin() ? nullptr : &*(it - 1);
}

}  // namespace

// Fills a local table and moves it out only when the whole file has passed. A failure therefore
// leaves the caller's table empty, neither half filled nor holding older symbols.
bool parse_symbols(std::string_view text, SymbolTable& table, std::string& error) {
  table = SymbolTable{};
  if (text.size() > kMaxSymbolsFileBytes) {
    error = "the file is too large";
    return false;
  }
  SymbolTable t;
  size_t line_number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    // The last line may lack a line end; `at` then passes the size and the loop ends.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    line_number++;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line_number == 1) {
      if (line != kFormatLine) {
        error = "not a symbols file of this version (its first line is not \"" + std::string(kFormatLine) + "\")";
        return false;
      }
      continue;
    }
    const Fields f = split(line);
    if (f.words.empty()) continue;
    std::string wrong = record(f, t);
    if (!wrong.empty()) {
      error = "line " + std::to_string(line_number) + ": " + wrong;
      return false;
    }
  }
  // Empty text does not enter the loop, so the check of the format line did not run.
  if (line_number == 0) {
    error = "the file is empty";
    return false;
  }
  for (const auto& l : t.lines)
    if (l.source >= t.sources.size()) {
      error = "a line names source " + std::to_string(l.source) + ", which is not listed";
      return false;
    }
  // The address searches rely on this order. The sort is stable, so among equal addresses the
  // record latest in the file is the one they find.
  auto by_address = [](const auto& a, const auto& b) { return a.address < b.address; };
  std::stable_sort(t.code.begin(), t.code.end(), by_address);
  std::stable_sort(t.data.begin(), t.data.end(), by_address);
  std::stable_sort(t.lines.begin(), t.lines.end(), by_address);
  table = std::move(t);
  return true;
}

// Searches code before data, so a name in both gives the code symbol; a repeated name gives its
// lowest address.
const SymbolTable::Named* SymbolTable::find(std::string_view name) const {
  for (const auto* list : {&code, &data})
    for (const Named& n : *list)
      if (n.name == name) return &n;
  return nullptr;
}

// Has no upper limit: an address far past the last symbol still gets that symbol. Null means the
// address lies before the first one.
const SymbolTable::Named* SymbolTable::code_before(int64_t address) const {
  return last_at_or_before(code, address, [](const Named& n) { return n.address; });
}

const SymbolTable::Named* SymbolTable::data_holding(int64_t address) const {
  const Named* n = last_at_or_before(data, address, [](const Named& d) { return d.address; });
  if (!n) return nullptr;
  // A string's size counts bytes, plus one more, rounded up to words of four: 7 gives 2 words and
  // 8 gives 3. A global of size 0 still holds its own word.
  const int64_t words = n->kind == Kind::string ? (int64_t{n->words} + 1 + 3) / 4 : std::max<int64_t>(n->words, 1);
  // Only the nearest symbol is considered, so gaps belong to none: a global at 100 with 4 words
  // holds 100 to 103, and 104 gives null.
  return address < int64_t{n->address} + words ? n : nullptr;
}

// If several processes share a type, the one at the lowest address is returned.
const SymbolTable::Named* SymbolTable::process_of_type(int32_t type) const {
  for (const Named& n : code)
    if (n.kind == Kind::process && n.type == type) return &n;
  return nullptr;
}

// A line record covers every address up to the next record, so an instruction in the middle of a
// source line still finds it.
const SymbolTable::Line* SymbolTable::line_of(int64_t address) const {
  return last_at_or_before(lines, address, [](const Line& l) { return l.address; });
}

}  // namespace ornqx
