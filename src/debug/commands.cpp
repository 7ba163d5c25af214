// The debugger's commands: one table of names, usages and what they do;
// arguments are numbers or the program's names ("score", "ship+3",
// "table[2]", "mouse.x"). A bad command gets one line saying what is wrong
// and never touches the game.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "debug/debugger.h"
#include "debug/views.h"
#include "runtime/player.h"
#include "tables.h"

namespace ornqx {

namespace {

using Args = std::vector<std::string>;

std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') j++;
    if (j > i) words.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

std::optional<int64_t> parse_number(std::string_view t) {
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  int base = 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.remove_prefix(2), base = 16;
  if (t.empty()) return std::nullopt;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  if (ec != std::errc() || ptr != t.data() + t.size() || v > (int64_t{1} << 40)) return std::nullopt;
  return negative ? -v : v;
}

// A reserved global with an optional index and field: "timer[3]", "mouse.x", "scroll[1].camera".
std::optional<int64_t> reserved_address(std::string_view t) {
  const size_t cut = t.find_first_of(".[");
  const ornasm::ReservedGlobal* g = ornasm::find_reserved_global(t.substr(0, cut));
  if (!g) return std::nullopt;
  int64_t a = g->address;
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : t.substr(cut);
  if (!rest.empty() && rest[0] == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    auto i = parse_number(rest.substr(1, close - 1));
    if (!i || *i < 0 || *i >= g->count) return std::nullopt;
    a += *i * g->stride;
    rest.remove_prefix(close + 1);
  }
  if (!rest.empty()) {
    if (rest[0] != '.') return std::nullopt;
    const auto f = std::find_if(g->fields.begin(), g->fields.end(), [&](const ornasm::FieldInfo& fi) { return fi.name == rest.substr(1); });
    if (f == g->fields.end()) return std::nullopt;
    a += f->offset;
  }
  return a;
}

}  // namespace

struct Commands {
  using Handler = bool (*)(Debugger&, const Args&);
  struct Entry {
    const char* name;
    const char* alias;
    const char* usage;
    const char* help;
    size_t min_args, max_args;
    Handler run;
  };

  static void say(Debugger& d, const std::string& s) { d.say(s); }

  // An address from a number or a name; says what is wrong when it is neither.
  static std::optional<int64_t> address(Debugger& d, const std::string& text) {
    if (auto n = parse_number(text)) return n;
    std::string base = text;
    int64_t offset = 0;
    if (const size_t plus = text.find('+'); plus != std::string::npos && plus > 0) {
      auto o = parse_number(text.substr(plus + 1));
      if (!o) {
        say(d, "'" + text + "' is not an address (NAME+NUMBER)\n");
        return std::nullopt;
      }
      base = text.substr(0, plus), offset = *o;
    } else if (const size_t open = text.find('['); open != std::string::npos && open > 0 && text.back() == ']') {
      if (d.symbols_.find(text.substr(0, open))) {
        auto o = parse_number(text.substr(open + 1, text.size() - open - 2));
        if (!o) {
          say(d, "'" + text + "' is not an address (NAME[NUMBER])\n");
          return std::nullopt;
        }
        base = text.substr(0, open), offset = *o;
      }
    }
    if (const auto* n = d.symbols_.find(base)) return int64_t{n->address} + offset;
    if (auto r = reserved_address(base)) return *r + offset;
    say(d, "no name '" + base + "' is known" + (d.symbols_.empty() ? " (there is no symbols file)" : "") +
               ": give a number\n");
    return std::nullopt;
  }

  static std::optional<int64_t> count(Debugger& d, const Args& a, size_t i, int64_t otherwise) {
    if (a.size() <= i) return otherwise;
    auto n = parse_number(a[i]);
    if (!n || *n <= 0) {
      say(d, "'" + a[i] + "' is not a count (a number above 0)\n");
      return std::nullopt;
    }
    return n;
  }

  static bool help(Debugger& d, const Args& a);

  static bool go_on(Debugger& d, const Args&) {
    say(d, "continuing\n");
    return true;
  }
  static bool step(Debugger& d, const Args& a) {
    auto n = count(d, a, 0, 1);
    if (!n) return false;
    d.instructions_to_step_ = *n;
    d.step_process_ = d.running_;  // stopped between frames: the first instruction of any process
    return true;
  }
  static bool frames(Debugger& d, const Args& a) {
    auto n = count(d, a, 0, 1);
    if (!n) return false;
    d.frames_to_run_ = *n;
    return true;
  }
  static bool until(Debugger& d, const Args& a) {
    auto at = address(d, a[0]);
    if (!at) return false;
    if (!d.p_.vm.valid_word(*at)) return say(d, a[0] + " is outside memory\n"), false;
    d.breaks_.add(Breakpoint::Kind::address, static_cast<int32_t>(*at), a[0], true);
    return true;
  }
  static bool pause(Debugger& d, const Args&) {
    say(d, "the game is stopped (continue lets it go on)\n");
    return false;
  }
  static bool where(Debugger& d, const Args&) {
    say(d, d.running_ ? Views::location(d, d.running_, d.p_.vm.ip) + "\n" : d.frame_label() + ", no process running\n");
    return false;
  }
  static bool processes(Debugger& d, const Args&) {
    say(d, Views::processes(d));
    return false;
  }
  static bool locals(Debugger& d, const Args& a) {
    int64_t id = d.running_;
    if (!a.empty()) {
      auto n = parse_number(a[0]);
      if (!n) return say(d, "'" + a[0] + "' is not a process id (ps lists them)\n"), false;
      id = *n;
    }
    if (id == 0) return say(d, "no process is running here: give its id (ps lists them)\n"), false;
    say(d, Views::locals(d, static_cast<int32_t>(id)));
    return false;
  }
  static bool global(Debugger& d, const Args& a) {
    auto at = address(d, a[0]);
    if (!at) return false;
    auto n = count(d, a, 1, 0);
    if (!n) return false;
    say(d, Views::global(d, *at, a.size() > 1 ? *n : 0, parse_number(a[0]) ? std::string() : a[0]));
    return false;
  }
  static bool words(Debugger& d, const Args& a) {
    auto at = address(d, a[0]);
    auto n = count(d, a, 1, 8);
    if (at && n) say(d, Views::words(d, *at, *n));
    return false;
  }
  static bool bytes(Debugger& d, const Args& a) {
    auto at = address(d, a[0]);
    auto n = count(d, a, 1, 16);
    if (at && n) say(d, Views::bytes(d, *at, *n));
    return false;
  }
  static bool text(Debugger& d, const Args& a) {
    if (auto at = address(d, a[0])) say(d, Views::text(d, *at));
    return false;
  }
  static bool disassemble(Debugger& d, const Args& a) {
    std::optional<int64_t> at = d.running_ ? d.p_.vm.ip : d.p_.vm.header[header::start_ip];
    if (!a.empty()) at = address(d, a[0]);
    auto n = count(d, a, 1, 10);
    if (at && n) say(d, Views::disassembly(d, *at, *n));
    return false;
  }
  static bool calls(Debugger& d, const Args& a) {
    if (auto n = count(d, a, 0, 10)) say(d, Views::calls(d, *n));
    return false;
  }
  static bool list_breaks(Debugger& d, const Args&) {
    say(d, Views::breakpoints(d));
    return false;
  }

  static void added(Debugger& d, const Breakpoint& b, const std::string& what) {
    say(d, "breakpoint " + std::to_string(b.number) + ": " + what + "\n");
  }

  static bool set_break(Debugger& d, const Args& a) {
    if (a[0] == "builtin" || a[0] == "process") {
      if (a.size() != 2) return say(d, "usage: break " + a[0] + " NAME\n"), false;
      if (a[0] == "builtin") {
        const ornasm::BuiltinInfo* b = ornasm::find_builtin(a[1]);
        if (!b) return say(d, "no built-in is named '" + a[1] + "'\n"), false;
        added(d, d.breaks_.add(Breakpoint::Kind::builtin, b->number, std::string(b->name)),
              "built-in " + std::string(b->name) + " (number " + std::to_string(b->number) + ")");
        return false;
      }
      int64_t type;
      if (const auto* n = d.symbols_.find(a[1]); n && n->kind == SymbolTable::Kind::process) {
        type = n->type;
      } else if (auto t = parse_number(a[1])) {
        type = *t;
      } else {
        return say(d, "no process is named '" + a[1] + "'" + (d.symbols_.empty() ? " (there is no symbols file): give its type code\n" : "\n")), false;
      }
      added(d, d.breaks_.add(Breakpoint::Kind::process_type, static_cast<int32_t>(type), a[1]),
            "a process " + a[1] + " (type " + std::to_string(type) + ") begins");
      return false;
    }
    if (a.size() != 1) return say(d, "usage: break ADDRESS | break process NAME | break builtin NAME\n"), false;
    auto at = address(d, a[0]);
    if (!at) return false;
    if (!d.p_.vm.valid_word(*at)) return say(d, a[0] + " is outside memory\n"), false;
    added(d, d.breaks_.add(Breakpoint::Kind::address, static_cast<int32_t>(*at), a[0]),
          "at " + Views::location(d, 0, *at));
    return false;
  }

  static bool watch(Debugger& d, const Args& a) {
    auto at = address(d, a[0]);
    if (!at) return false;
    const Vm& vm = d.p_.vm;
    if (const auto* n = d.symbols_.find(a[0]); n && (n->kind == SymbolTable::Kind::label || n->kind == SymbolTable::Kind::process)) {
      say(d, a[0] + " is code, not a global\n");
      return false;
    }
    if (*at < 0 || *at >= vm.main_block) {
      say(d, "only globals can be watched: " + a[0] + " is at " + std::to_string(*at) + ", globals lie below " +
                 std::to_string(vm.main_block) + "\n");
      return false;
    }
    if (!d.mark_watched(static_cast<uint32_t>(*at), true)) return say(d, "the write barrier cannot watch " + a[0] + "\n"), false;
    Breakpoint& b = const_cast<Breakpoint&>(d.breaks_.add(Breakpoint::Kind::watch, static_cast<int32_t>(*at), a[0]));
    b.last_value = vm.mem[*at];
    say(d, "watchpoint " + std::to_string(b.number) + ": " + a[0] + " (" + std::to_string(*at) + "), now " +
               std::to_string(b.last_value) + "\n");
    return false;
  }

  static bool remove(Debugger& d, const Args& a) {
    if (a[0] == "all") {
      while (!d.breaks_.all().empty()) d.remove_breakpoint(d.breaks_.all().front().number);
      say(d, "every breakpoint deleted\n");
      return false;
    }
    auto n = parse_number(a[0]);
    if (!n || !d.remove_breakpoint(static_cast<int>(*n)))
      return say(d, "no breakpoint is numbered '" + a[0] + "' (breaks lists them)\n"), false;
    say(d, "breakpoint " + a[0] + " deleted\n");
    return false;
  }

  static bool quit(Debugger& d, const Args&) {
    d.p_.start.alt_x = true;  // the run ends as on Alt+X, once this frame is done
    d.detach("quit: the game ends after this frame");
    return true;
  }

  static constexpr size_t kMany = 99;
  static constexpr Entry kTable[] = {
      {"help", "h", "help [COMMAND]", "lists the commands, or tells about one", 0, 1, help},
      {"continue", "c", "continue", "lets the game go on until a breakpoint, a watchpoint or a pause", 0, 0, go_on},
      {"step", "s", "step [N]", "runs one instruction (or N) of the process stopped in (between frames: of the first to run)", 0, 1, step},
      {"frame", "f", "frame [N]", "runs to the start of the next frame (or N frames on)", 0, 1, frames},
      {"until", "u", "until ADDRESS", "runs until code at ADDRESS is about to run", 1, 1, until},
      {"pause", "", "pause", "stops the game (typed while it runs; Ctrl+C and F12 do the same)", 0, 0, pause},
      {"where", "w", "where", "where the game is stopped", 0, 0, where},
      {"ps", "", "ps", "the processes: id, type, status, priority, position, graphic, instruction", 0, 0, processes},
      {"locals", "l", "locals [ID]", "a process's local and private variables (the running one by default)", 0, 1, locals},
      {"global", "p", "global NAME|ADDRESS [COUNT]", "a global's value (or COUNT words from it)", 1, 2, global},
      {"mem", "x", "mem ADDRESS [COUNT]", "memory as words", 1, 2, words},
      {"bytes", "", "bytes ADDRESS [COUNT]", "memory as bytes, from the first byte of word ADDRESS", 1, 2, bytes},
      {"text", "", "text ADDRESS", "the zero-terminated text at word ADDRESS", 1, 1, text},
      {"disasm", "d", "disasm [ADDRESS] [COUNT]", "COUNT instructions (10) from ADDRESS (where the game is), 3 before it", 0, 2, disassemble},
      {"break", "b", "break ADDRESS | break process NAME | break builtin NAME",
       "stops at code, when a process of a type begins, or when a built-in is called", 1, 2, set_break},
      {"watch", "", "watch NAME|ADDRESS", "stops after the program writes the global", 1, 1, watch},
      {"breaks", "", "breaks", "lists the breakpoints and watchpoints", 0, 0, list_breaks},
      {"delete", "", "delete NUMBER|all", "removes a breakpoint or watchpoint", 1, 1, remove},
      {"calls", "", "calls [N]", "the last N built-in calls (10 by default) with their arguments and results", 0, 1, calls},
      {"quit", "q", "quit", "ends the game as Alt+X does", 0, 0, quit},
  };

  static const Entry* find(std::string_view name) {
    for (const Entry& e : kTable)
      if (name == e.name || (e.alias[0] && name == e.alias)) return &e;
    return nullptr;
  }
};

bool Commands::help(Debugger& d, const Args& a) {
  if (!a.empty()) {
    const Entry* e = find(a[0]);
    if (!e) return say(d, "no command is named '" + a[0] + "'\n"), false;
    say(d, std::string(e->usage) + (e->alias[0] ? std::string("  (short: ") + e->alias + ")" : "") + "\n  " + e->help + "\n");
    return false;
  }
  std::string out = "commands (addresses are numbers or the program's names: score, ship+3, table[2], mouse.x):\n";
  for (const Entry& e : Commands::kTable) {
    char line[200];
    std::snprintf(line, sizeof line, "  %-28s %s\n", e.usage, e.help);
    out += line;
  }
  say(d, out);
  return false;
}

bool Debugger::execute(std::string_view line) {
  const Args words = split_words(line);
  if (words.empty()) return false;
  const Commands::Entry* e = Commands::find(words[0]);
  if (!e) {
    say("unknown command '" + words[0] + "' (help lists the commands)\n");
    return false;
  }
  const Args args(words.begin() + 1, words.end());
  if (args.size() < e->min_args || args.size() > e->max_args) {
    say(std::string("usage: ") + e->usage + "\n");
    return false;
  }
  const bool resumes = e->run(*this, args);
  if (resumes) resume_ = true;
  return resumes;
}

bool Debugger::remove_breakpoint(int number) {
  Breakpoint* b = breaks_.find(number);
  if (!b) return false;
  const bool watch = b->kind == Breakpoint::Kind::watch;
  const uint32_t address = static_cast<uint32_t>(b->value);
  breaks_.remove(number);
  if (watch && !breaks_.watching(address)) mark_watched(address, false);
  return true;
}

bool Debugger::mark_watched(uint32_t address, bool on) {
  Scheduler& s = p_.sched;
  const uint32_t off = address - s.area_start;
  if (address >= static_cast<uint32_t>(p_.vm.main_block) || off >= s.area_words || (off >> 6) >= s.watched.size())
    return false;
  const uint64_t bit = uint64_t{1} << (off & 63);
  if (on) s.watched[off >> 6] |= bit;
  else s.watched[off >> 6] &= ~bit;
  return true;
}

}  // namespace ornqx
