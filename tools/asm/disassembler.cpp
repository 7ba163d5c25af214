// Turns a program image back into source that assembles to the same file.
// Code is found by following control flow from the main program's start and
// from every process that code calls or clones; all other words come out as
// data. The output uses the .raw form so that every word is reproduced as it is.
#include <set>
#include <sstream>

#include "assembler.h"
#include "code_page.h"

namespace ornasm {
namespace {

bool transfers(int code) {
  return code == opc::jump || code == opc::jump_false || code == opc::call_process || code == opc::clone ||
         code == opc::case_eq || code == opc::case_range;
}

// Instructions whose operand is a local slot number.
bool takes_slot(int code) {
  return code == opc::load_local || code == opc::local_address || code == opc::param_to_local;
}

bool ends_flow(int code) { return code == opc::jump || code == opc::return_ || code == opc::return_value; }

// A short printable zero-terminated text at a word address, for comments:
// in UTF-8, as sources are written, each byte read as the code page's
// character (accented letters, box drawing ...).
std::string text_at(std::span<const int32_t> mem, int64_t address) {
  if (address < 9 || address >= static_cast<int64_t>(mem.size())) return {};
  std::string t;
  for (size_t i = 0; i < 64; ++i) {
    size_t w = static_cast<size_t>(address) + i / 4;
    if (w >= mem.size()) return {};
    const auto c = static_cast<uint8_t>(static_cast<uint32_t>(mem[w]) >> (8 * (i % 4)));
    if (c == 0) return t;
    if (c < 32 || c == 127 || c == '"') return {};
    utf8::append(t, cp437::character_of(c));
  }
  return {};
}

std::string hex(uint32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

struct Decoder {
  std::span<const int32_t> mem;
  std::vector<uint8_t> start, covered;  // instruction starts, words belonging to instructions
  std::set<size_t> labels, entries;

  explicit Decoder(std::span<const int32_t> m) : mem(m), start(m.size(), 0), covered(m.size(), 0) {}

  size_t size_at(size_t a) const { return instruction_size(mem, a); }

  void walk(size_t from) {
    std::vector<size_t> work{from};
    while (!work.empty()) {
      size_t a = work.back();
      work.pop_back();
      while (a >= 9 && a < mem.size() && !start[a]) {
        size_t n = size_at(a);
        if (n == 0) break;
        bool clash = false;
        for (size_t k = a; k < a + n; ++k) clash = clash || covered[k];
        if (clash) break;
        start[a] = 1;
        for (size_t k = a; k < a + n; ++k) covered[k] = 1;
        int code = mem[a];
        if (transfers(code)) {
          int64_t t = mem[a + 1];
          if (t >= 9 && t < static_cast<int64_t>(mem.size())) {
            labels.insert(static_cast<size_t>(t));
            if (code == opc::call_process) entries.insert(static_cast<size_t>(t));
            work.push_back(static_cast<size_t>(t));
          }
        }
        if (ends_flow(code)) break;
        a += n;
      }
    }
  }
};

}  // namespace

size_t instruction_size(std::span<const int32_t> mem, size_t a) {
  if (a >= mem.size()) return 0;
  uint32_t w = static_cast<uint32_t>(mem[a]);
  if (w > 0xFF) return 0;  // upper bits set: kept as data so it reads back the same
  const OpInfo* op = find_op(static_cast<int>(w));
  if (!op) return 0;
  size_t n = 1 + static_cast<size_t>(op->operands);
  if (a + n > mem.size()) return 0;
  if (op->code == opc::init_private) {
    int64_t e = mem[a + 1];
    if (e < static_cast<int64_t>(a + 2) || e > static_cast<int64_t>(mem.size())) return 0;
    n = static_cast<size_t>(e) - a;
  }
  return n;
}

std::string instruction_text(std::span<const int32_t> mem, size_t a, const OperandNamer& name) {
  std::ostringstream out;
  const size_t size = instruction_size(mem, a);
  const OpInfo* op = find_op(mem[a]);
  out << op->name;
  if (op->code == opc::init_private) {
    for (size_t k = a + 2; k < a + size; ++k) out << (k == a + 2 ? " " : ", ") << mem[k];
    return out.str();
  }
  for (int k = 1; k <= op->operands; ++k) {
    int32_t v = mem[a + k];
    out << (k == 1 ? " " : ", ");
    std::string named;
    if (k == 1 && transfers(op->code)) named = name(OperandKind::code, v);
    else if (k == 1 && (op->code == opc::call_builtin || op->code == opc::call_builtin_drop) && find_builtin(v))
      named = find_builtin(v)->name;
    else if (k == 1 && takes_slot(op->code)) named = local_slot_name(v);
    else if (k == 1 && op->code == opc::load_global) {
      named = reserved_global_name(v);
      if (named.empty()) named = name(OperandKind::data, v);
    }
    if (named.empty()) out << v;
    else out << named;
  }
  if (op->code == opc::push_const) {
    std::string t = text_at(mem, mem[a + 1]);
    if (!t.empty()) out << "    ; \"" << t << "\"";
  }
  return out.str();
}

std::vector<uint8_t> code_starts(std::span<const int32_t> mem, const std::vector<size_t>& entries) {
  Decoder d(mem);
  for (size_t e : entries) d.walk(e);
  return std::move(d.start);
}

namespace {

// The header as `.header` lines (and the stub when it is not ornasm's).
void write_header(std::ostringstream& out, const Image& image) {
  out << "; disassembled by ornasm -d\n.raw\n";
  if (image.stub_selector != 0x6A) out << ".stub_selector " << hex(image.stub_selector) << "\n";
  static const char* const header_names[10] = {"image flags", "start_ip", "local_template", "max_processes", "unused",
                                               "private_len", "public_len", "unused", "image_len", "packed_len"};
  for (int i = 0; i < 10; ++i)
    out << ".header " << i << " = " << image.header[i] << "    ; " << header_names[i] << "\n";
  out << ".org 9\n";
}

// Data words [a, end) as `.zero` runs of three or more zeros and `.word`
// lines of up to eight.
void write_data(std::ostringstream& out, std::span<const int32_t> mem, size_t a, size_t end) {
  while (a < end) {
    if (mem[a] == 0) {
      size_t z = a;
      while (z < end && mem[z] == 0) ++z;
      if (z - a >= 3) {
        out << "    .zero " << (z - a) << "\n";
        a = z;
        continue;
      }
    }
    out << "    .word ";
    for (int k = 0; k < 8 && a < end; ++k, ++a) {
      if (k > 0 && mem[a] == 0 && a + 2 < end && mem[a + 1] == 0 && mem[a + 2] == 0) break;
      out << (k ? ", " : "") << mem[a];
    }
    out << "\n";
  }
}

std::string label(size_t a) {
  std::string s(1, 'L');
  s += std::to_string(a);
  return s;
}

}  // namespace

std::string disassemble(const Image& image) {
  const std::span<const int32_t> mem(image.mem);
  Decoder d(mem);
  size_t start_ip = static_cast<uint32_t>(image.header[1]);
  if (start_ip >= 9 && start_ip < mem.size()) d.labels.insert(start_ip), d.walk(start_ip);

  std::ostringstream out;
  write_header(out, image);
  const OperandNamer label_of = [&](OperandKind kind, int64_t v) -> std::string {
    if (kind == OperandKind::code && v >= 9 && static_cast<size_t>(v) < mem.size() && d.start[static_cast<size_t>(v)] &&
        d.labels.count(static_cast<size_t>(v)))
      return label(static_cast<size_t>(v));
    return {};
  };
  size_t template_at = static_cast<uint32_t>(image.header[2]);
  // What starts at a word, said in a comment line.
  auto note = [&](size_t a) -> std::string {
    if (a == 9) return "reserved globals";
    if (a == 1597) return "program globals";
    if (a == template_at) return "local template";
    if (a == start_ip) return "main program";
    if (d.entries.count(a)) return "process";
    return "";
  };

  size_t a = 9;
  while (a < mem.size()) {
    std::string n = note(a);
    if (!n.empty()) out << "; " << n << "\n";
    if (d.labels.count(a) && d.start[a]) out << label(a) << ":\n";
    if (d.start[a]) {
      out << "    " << instruction_text(mem, a, label_of) << "\n";
      a += d.size_at(a);
      continue;
    }
    // A run of data words, up to the next instruction or note.
    size_t end = a + 1;
    while (end < mem.size() && !d.start[end] && note(end).empty()) ++end;
    write_data(out, mem, a, end);
    a = end;
  }
  return out.str();
}

}  // namespace ornasm
