/*
 * Builds the debugger's text output: it reads the virtual machine's memory through the Debugger's
 * player, puts symbol names on addresses, and returns the result as a string. Small pieces come
 * from code_name, source_line, type_name and instruction; location, processes, locals and
 * disassembly join them into lines. Addresses are word addresses carried as int64_t, and views
 * that read memory at a given address check it first, so a bad one ends in a message or a shorter
 * listing. Nothing here writes to the program's memory; disassembly alone keeps something, a map
 * of instruction starts stored in the Debugger on first use.
 */
#include "debug/views.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "code_page.h"
#include "debug/debugger.h"
#include "ornasm.h"
#include "runtime/builtin.h"
#include "runtime/opcodes.h"
#include "runtime/player.h"
#include "tables.h"

namespace ornqx {

namespace {

// The bytes view allows four times this number, 16384 bytes, which is the same stretch of memory.
constexpr int64_t kMaxShownWords = 4096;  // a view never prints more than this
// Counted in bytes of program memory; the quoted output can be longer, since one control byte
// becomes four characters.
constexpr int64_t kTextLimit = 1024;
// The bytes view pads its hex column to 48 characters, 16 bytes at three each, so changing
// kBytesPerRow means changing that width too.
constexpr int kWordsPerRow = 8, kBytesPerRow = 16;
constexpr int64_t kLinesBefore = 3;  // disassembly: instructions shown before the address asked for

// Results are cut at 511 characters. The arguments go through C varargs, so strings must be passed
// as c_str() and 64-bit values cast to match their %lld or %llu.
std::string format(const char* f, auto... v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, f, v...);
  return buf;
}

// The number is read from a block in program memory and may be anything, hence the "?" for unknown
// values.
const char* status_name(int32_t s) {
  switch (s) {
    case status::free: return "free";
    case status::killed: return "killed";
    case status::alive: return "alive";
    case status::sleeping: return "sleeping";
    case status::frozen: return "frozen";
    default: return "?";
  }
}

// A view of the live memory, not a copy.
std::span<const int32_t> memory(const Player& p) { return {p.vm.mem, p.vm.mem_words}; }

// A character as it reads in a quoted text: the code page's letters and
// signs in UTF-8, control bytes as escapes.
void quote_char(std::string& out, unsigned char c) {
  // The unsigned parameter matters: a byte above 127 must not turn negative, or it would pass the
  // control test below instead of reaching the code page. Byte 10 comes out as \x0A.
  if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
  else if (c < 32 || c == 127) out += format("\\x%02X", c);
  else utf8::append(out, cp437::character_of(c));
}

// The data name of an address: "score", "table[3]", "mouse.x".
std::string data_name(const SymbolTable& symbols, int64_t address) {
  // For a global of 4 words at 200, address 200 gives the plain name and 203 gives "name[3]". Past
  // the symbols the runtime's reserved globals are tried, and the result may be empty.
  if (const auto* n = symbols.data_holding(address)) {
    if (address == n->address) return n->name;
    return n->name + "[" + std::to_string(address - n->address) + "]";
  }
  return ornasm::reserved_global_name(address);
}

}  // namespace

// The nearest symbol at or before the address is used, however far back it lies: with a label at
// 1699, address 1702 reads "+3".
std::string Views::code_name(const Debugger& d, int64_t address) {
  const auto* n = d.symbols_.code_before(address);
  if (!n) return {};
  if (n->address == address) return n->name;
  return n->name + "+" + std::to_string(address - n->address);
}

// An address in the middle of a line's code still gets that line. The source index is used
// unchecked, so the table must hold valid ones.
std::string Views::source_line(const Debugger& d, int64_t address) {
  const auto* l = d.symbols_.line_of(address);
  if (!l) return {};
  return d.symbols_.sources[l->source] + ":" + std::to_string(l->line);
}

std::string Views::instruction(const Debugger& d, int64_t address) {
  const Player& p = d.p_;
  if (!p.vm.valid_word(address)) return "(outside memory)";
  const auto mem = memory(p);
  const size_t a = static_cast<size_t>(address);
  // Size 0 means the word does not decode as an instruction, so it is shown as plain data.
  if (ornasm::instruction_size(mem, a) == 0) return format(".word %d", mem[a]);
  // A code operand is named only when a symbol starts exactly there; code_before also returns
  // earlier symbols, so the address is compared again.
  const ornasm::OperandNamer name = [&](ornasm::OperandKind kind, int64_t v) -> std::string {
    if (kind == ornasm::OperandKind::data) return data_name(d.symbols_, v);
    const auto* n = d.symbols_.code_before(v);
    return n && n->address == v ? n->name : std::string();
  };
  return ornasm::instruction_text(mem, a, name);
}

std::string Views::location(const Debugger& d, int32_t process, int64_t ip) {
  const Player& p = d.p_;
  std::string s;
  // Process 0 stands for no process and leaves the prefix out. The sum is done in 64 bits so that
  // a huge id cannot wrap into a valid address.
  if (process != 0 && p.vm.valid_word(int64_t{process} + slot::process_type)) {
    // A new process has no type until its first instruction has run.
    const int32_t type = p.vm.mem[process + slot::process_type];
    s = format("process %d (%s) at ", process, type ? type_name(d, type).c_str() : "starting");
  }
  s += std::to_string(ip);
  std::string where = code_name(d, ip);
  const std::string line = source_line(d, ip);
  // With name "ship+3" and line "game.s:12" the text becomes "1702 (ship+3, game.s:12): " and then
  // the instruction; with neither, the brackets are dropped.
  if (!line.empty()) where += (where.empty() ? "" : ", ") + line;
  if (!where.empty()) s += " (" + where + ")";
  return s + ": " + instruction(d, ip);
}

std::string Views::type_name(const Debugger& d, int32_t type) {
  if (const auto* n = d.symbols_.process_of_type(type)) return n->name;
  return "type " + std::to_string(type);
}

std::string Views::processes(const Debugger& d) {
  const Player& p = d.p_;
  const Vm& vm = p.vm;
  std::string out = "     id  type             status    prio      x      y  graph  at\n";
  int shown = 0;
  // A block size of zero would never advance b, so it must be tested before walking.
  for (int64_t b = vm.first_block; vm.block_words > 0 && b <= vm.last_block; b += vm.block_words) {
    // Checking the block's last word covers all the slot reads below.
    if (!vm.valid_word(b + vm.block_words - 1)) break;
    const int32_t* m = vm.mem + b;
    if (m[slot::status] == status::free) continue;
    const bool running = b == d.running_;
    // The running process's current position is in vm.ip; its saved_ip slot is used only while it
    // is not running.
    const int64_t ip = running ? vm.ip : m[slot::saved_ip];
    std::string at = std::to_string(ip);
    if (const std::string n = code_name(d, ip); !n.empty()) at += " " + n;
    at += ": " + instruction(d, ip);
    out += format("%s%6lld  %-16s %-8s %5d %6d %6d %6d  %s\n", running ? "*" : " ", static_cast<long long>(b),
                  type_name(d, m[slot::process_type]).c_str(), status_name(m[slot::status]), m[slot::priority],
                  m[slot::x], m[slot::y], m[slot::graph], at.c_str());
    shown++;
  }
  return out + format("%d process%s\n", shown, shown == 1 ? "" : "es");
}

std::string Views::locals(const Debugger& d, int32_t process) {
  const Player& p = d.p_;
  const Vm& vm = p.vm;
  if (!is_process(p, process)) return format("%d is not a process (the process list shows their ids)\n", process);
  const int32_t* m = vm.mem + process;
  const std::string type = type_name(d, m[slot::process_type]);
  std::string out = format("process %d (%s), %s\n", process, type.c_str(), status_name(m[slot::status]));
  // The slots every block has, four to a row.
  int column = 0;
  for (int s = 0; s < slot::reserved_count; s++) {
    const std::string_view name = ornasm::local_slot_name(s);
    // Slots without a name take no column, so the row count follows what was printed, not s.
    if (name.empty()) continue;
    out += format("  %-16.*s%8d", static_cast<int>(name.size()), name.data(), m[s]);
    if (++column % 4 == 0) out += "\n";
  }
  if (column % 4) out += "\n";
  // The program's own variables: public locals, then this type's privates.
  const auto value_of = [&](const SymbolTable::Slot& s) {
    std::string v;
    // At most 16 words are shown: a 20-word variable prints 16 and then " ...". The loop also
    // stops at the block's end, since the symbols may claim more than the block holds.
    const int32_t shown = std::min<int32_t>(s.words, 16);
    for (int64_t i = 0; i < shown && int64_t{s.slot} + i < vm.block_words; i++) {
      if (i) v += ' ';
      v += std::to_string(m[s.slot + i]);
    }
    if (s.words > shown) v += " ...";
    return v;
  };
  // Marks the slots printed under a name, so that the last part can list the rest.
  std::vector<bool> named(static_cast<size_t>(vm.block_words), false);
  for (const char* part : {"local", "private"}) {
    for (const auto& s : d.symbols_.slots) {
      const bool is_public = s.block.empty();
      if (is_public != (part[0] == 'l')) continue;
      // Privates are matched by type name, so a process whose type has no symbol shows none.
      if (!is_public && s.block != type) continue;
      out += format("  %-8s %-20s %s\n", part, s.name.c_str(), value_of(s).c_str());
      // A variable declared with zero words still marks its first slot.
      for (int64_t i = 0; i < std::max(s.words, 1) && int64_t{s.slot} + i < vm.block_words; i++)
        named[static_cast<size_t>(s.slot + i)] = true;
    }
  }
  // Words without a name, as words by slot number.
  std::string raw;
  for (int32_t s = slot::reserved_count; s < vm.block_words; s++) {
    if (named[static_cast<size_t>(s)]) continue;
    raw += format(" %d:%d", s, m[s]);
  }
  if (!raw.empty()) out += "  unnamed slots (public up to " + std::to_string(vm.public_words) + "):" + raw + "\n";
  return out;
}

std::string Views::global(const Debugger& d, int64_t address, int64_t count, const std::string& name) {
  const Player& p = d.p_;
  if (!p.vm.valid_word(address)) return format("%lld is outside memory\n", static_cast<long long>(address));
  const auto* n = d.symbols_.data_holding(address);
  // Only the exact start of a string prints as text, and count and name are then ignored; an
  // address inside it falls through to plain words.
  if (n && n->kind == SymbolTable::Kind::string && n->address == address)
    return n->name + " (" + std::to_string(address) + ") = " + text(d, address);
  std::string label = name.empty() ? data_name(d.symbols_, address) : name;
  // Without a count, the start of a 40-word global shows 16 words, while an address inside it
  // shows one.
  if (count <= 0) count = n && n->address == address ? std::min<int64_t>(n->words, 16) : 1;
  count = std::min(count, kMaxShownWords);
  std::string out = (label.empty() ? std::string() : label + " ") + "(" + std::to_string(address) + ") =";
  for (int64_t i = 0; i < count && p.vm.valid_word(address + i); i++) {
    out += ' ';
    out += std::to_string(p.vm.mem[address + i]);
  }
  return out + "\n";
}

std::string Views::words(const Debugger& d, int64_t address, int64_t count) {
  const Player& p = d.p_;
  count = std::clamp<int64_t>(count, 1, kMaxShownWords);
  std::string out;
  // Address 100 with count 10 gives a row of eight words at 100 and one of two at 108.
  for (int64_t row = address; row < address + count; row += kWordsPerRow) {
    if (!p.vm.valid_word(row)) {
      out += format("%lld is outside memory\n", static_cast<long long>(row));
      break;
    }
    out += format("%8lld:", static_cast<long long>(row));
    for (int64_t a = row; a < row + kWordsPerRow && a < address + count && p.vm.valid_word(a); a++)
      out += format(" %11d", p.vm.mem[a]);
    out += "\n";
  }
  return out;
}

std::string Views::bytes(const Debugger& d, int64_t address, int64_t count) {
  const Player& p = d.p_;
  count = std::clamp<int64_t>(count, 1, kMaxShownWords * 4);
  // The address is in words but count is in bytes.
  const int64_t first = address * 4;
  std::string out;
  for (int64_t row = first; row < first + count; row += kBytesPerRow) {
    if (!p.vm.valid_byte(row)) {
      out += format("byte %lld is outside memory\n", static_cast<long long>(row));
      break;
    }
    std::string hex, chars;
    for (int64_t b = row; b < row + kBytesPerRow && b < first + count && p.vm.valid_byte(b); b++) {
      const unsigned char c = p.vm.memb[b];
      hex += format(" %02x", c);
      chars += c >= 32 && c < 127 ? static_cast<char>(c) : '.';
    }
    out += format("%8lld.%lld:%-48s  %s\n", static_cast<long long>(row / 4), static_cast<long long>(row % 4), hex.c_str(),
                  chars.c_str());
  }
  return out;
}

std::string Views::text(const Debugger& d, int64_t address) {
  const Player& p = d.p_;
  if (!p.vm.valid_word(address)) return format("%lld is outside memory\n", static_cast<long long>(address));
  std::string out = "\"";
  int64_t b = address * 4;
  for (; p.vm.valid_byte(b) && p.vm.memb[b] != 0 && b - address * 4 < kTextLimit; b++) quote_char(out, p.vm.memb[b]);
  out += "\"";
  // A nonzero byte here means the length limit ended the loop; reaching the end of memory adds no
  // dots.
  if (p.vm.valid_byte(b) && p.vm.memb[b] != 0) out += "...";
  return out + "\n";
}

std::string Views::disassembly(Debugger& d, int64_t address, int64_t count) {
  const Player& p = d.p_;
  const Vm& vm = p.vm;
  if (!vm.valid_word(address)) return format("%lld is outside memory\n", static_cast<long long>(address));
  count = std::clamp<int64_t>(count, 1, 1000);
  const auto mem = memory(p);
  // Instruction starts, found once by following the code from the start
  // and from every process the symbols name; a few before the address
  // give the lines leading up to it.
  if (d.code_map_.empty()) {
    // The header is program memory, so the image length is held between zero and the memory size.
    const size_t image = std::min<size_t>(static_cast<size_t>(std::max(vm.header[header::image_len], 0)), mem.size());
    std::vector<size_t> entries{static_cast<size_t>(static_cast<uint32_t>(vm.header[header::start_ip]))};
    for (const auto& n : d.symbols_.code) entries.push_back(static_cast<size_t>(n.address));
    d.code_map_ = ornasm::code_starts(mem.first(image), entries);
    // Padded to the whole memory so that any valid address can index it; words past the image read
    // as no instruction start.
    d.code_map_.resize(mem.size(), 0);
  }
  int64_t start = address;
  int before = 0;
  // Walks back up to 63 words; start is overwritten at each hit and ends on the farthest of at
  // most three instructions.
  for (int64_t a = address - 1; a >= 9 && before < kLinesBefore && address - a < 64; a--)
    if (d.code_map_[static_cast<size_t>(a)]) start = a, before++;
  std::string out;
  int64_t a = start;
  for (int64_t shown = 0; shown < count && vm.valid_word(a);) {
    // The lines leading up to the address do not count towards count.
    if (a >= address) shown++;
    if (const std::string n = code_name(d, a); !n.empty() && n.find('+') == std::string::npos) out += n + ":\n";
    const bool here = d.running_ != 0 && a == vm.ip;
    const bool marked = d.breaks_.at_address(static_cast<int32_t>(a)) != nullptr;
    std::string line = format("%s%s%8lld  %s", here ? "=>" : "  ", marked ? "*" : " ", static_cast<long long>(a),
                              instruction(d, a).c_str());
    const auto* l = d.symbols_.line_of(a);
    if (l && l->address == a) line += "    ; " + source_line(d, a);
    out += line + "\n";
    const size_t size = ornasm::instruction_size(mem, static_cast<size_t>(a));
    // An undecodable word still advances by one, or the loop would stay on it.
    a += size ? static_cast<int64_t>(size) : 1;
  }
  return out;
}

std::string Views::calls(const Debugger& d, int64_t count) {
  const Player& p = d.p_;
  // calls_ is a ring: calls_made_ counts all calls, and i % kCallsKept finds the slot. With 10
  // made and 3 asked for, i runs over 7, 8 and 9, oldest first.
  const uint64_t kept = std::min<uint64_t>(d.calls_made_, Debugger::kCallsKept);
  const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(count, 1)), kept);
  if (n == 0) return "no built-in calls yet\n";
  std::string out;
  for (uint64_t i = d.calls_made_ - n; i < d.calls_made_; i++) {
    const CallRecord& c = d.calls_[i % Debugger::kCallsKept];
    const BuiltinInfo& b = builtin_info(c.number);
    const unsigned texts = builtin_text_arguments(c.number);
    std::string args;
    for (int k = 0; k < c.count; k++) {
      args += (k ? ", " : "") + std::to_string(c.args[k]);
      // Bit k of the mask marks argument k as text: a mask of 5 marks arguments 0 and 2.
      if (texts >> k & 1) {
        char scratch[2];
        // The text is looked up now from the recorded number, so it shows what memory holds at
        // this moment, not at the time of the call.
        const std::string_view t = text_arg(p, c.args[k], scratch);
        std::string q = " \"";
        for (size_t j = 0; j < t.size() && j < 60; j++) quote_char(q, static_cast<unsigned char>(t[j]));
        args += q + (t.size() > 60 ? "...\"" : "\"");
      }
    }
    out += format("frame %llu, process %d: %s(%s)", static_cast<unsigned long long>(c.frame), c.process, b.name, args.c_str());
    out += c.has_result ? " -> " + std::to_string(c.result) + "\n" : "\n";
  }
  return out;
}

std::string Views::breakpoints(const Debugger& d) {
  if (d.breaks_.all().empty()) return "no breakpoints\n";
  std::string out;
  for (const Breakpoint& b : d.breaks_.all()) {
    // The last branch catches whatever is left, so a new kind would read "watch" until it gets its
    // own case.
    const char* kind = b.kind == Breakpoint::Kind::address        ? "at"
                       : b.kind == Breakpoint::Kind::process_type ? "process"
                       : b.kind == Breakpoint::Kind::builtin      ? "built-in"
                                                                  : "watch";
    out += format("%3d  %-8s %s (%d)%s, hit %llu time%s\n", b.number, kind, b.what.c_str(), b.value,
                  b.temporary ? ", once" : "", static_cast<unsigned long long>(b.hits), b.hits == 1 ? "" : "s");
  }
  return out;
}

}  // namespace ornqx
