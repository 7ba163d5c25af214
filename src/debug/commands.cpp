// The debugger's commands: one table of names, usages and what they do;
// arguments are numbers or the program's names ("score", "ship+3",
// "table[2]", "mouse.x", a process's "x" or "1851.energy[1]"). A bad
// command gets one line saying what is wrong and never touches the game;
// only `set` and `poke` write into its memory.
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

// Runs of blanks count as one separator, and the j > i test keeps trailing blanks from adding an
// empty word. "  set x " gives "set" and "x"; a blank line gives no words, which execute ignores.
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

// The whole text has to be a number, which is how callers tell a number from a name. For "-0x10"
// the sign goes first, then the prefix sets base 16, "10" reads as 16 and the result is -16.
std::optional<int64_t> parse_number(std::string_view t) {
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  int base = 10;
  // The length test wants something after the prefix: a bare "0x" stays in base 10, where reading
  // stops at the x and the text is refused.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.remove_prefix(2), base = 16;
  if (t.empty()) return std::nullopt;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  // The pointer check refuses trailing characters, as in "12a". The limit of 2^40 lets every
  // unsigned 32-bit value through and leaves ample room to add offsets in 64 bits.
  if (ec != std::errc() || ptr != t.data() + t.size() || v > (int64_t{1} << 40)) return std::nullopt;
  return negative ? -v : v;
}

// A reserved global with an optional index and field: "timer[3]", "mouse.x", "scroll[1].camera".
std::optional<int64_t> reserved_address(std::string_view t) {
  // Without a dot or bracket, cut is npos and substr takes the whole text as the name.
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
    // The index counts entries, not words: with a stride of 10, index 2 moves the address on by
    // 20. The count check above keeps it inside the table.
    a += *i * g->stride;
    rest.remove_prefix(close + 1);
  }
  // After the name or the closing bracket only a field may follow, so "timer[3]x" is refused.
  if (!rest.empty()) {
    if (rest[0] != '.') return std::nullopt;
    const auto f = std::find_if(g->fields.begin(), g->fields.end(), [&](const ornasm::FieldInfo& fi) { return fi.name == rest.substr(1); });
    if (f == g->fields.end()) return std::nullopt;
    a += f->offset;
  }
  return a;
}

}  // namespace

// The handlers behind kTable. They hold no state of their own: each works on the Debugger it is
// given, reports through say, and returns true when the game should resume or false when the
// command leaves it stopped.
struct Commands {
  using Handler = bool (*)(Debugger&, const Args&);
  // min_args and max_args count the words after the command's name. execute checks them before
  // calling run, so a handler may read a[0] unchecked only if its min_args is at least 1. An empty
  // alias means there is no short form.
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
    // A plain number is returned as typed, even when negative or past the end of memory. Commands
    // that write words or place a stop check the range themselves.
    if (auto n = parse_number(text)) return n;
    std::string base = text;
    int64_t offset = 0;
    // "ship+3" becomes base "ship" and offset 3. A '+' in first place is not taken as a separator.
    if (const size_t plus = text.find('+'); plus != std::string::npos && plus > 0) {
      auto o = parse_number(text.substr(plus + 1));
      if (!o) {
        say(d, "'" + text + "' is not an address (NAME+NUMBER)\n");
        return std::nullopt;
      }
      base = text.substr(0, plus), offset = *o;
    } else if (const size_t open = text.find('['); open != std::string::npos && open > 0 && text.back() == ']') {
      // The index is split off only for a name from the symbols file, where it counts words.
      // "timer[3]" stays whole when "timer" is no such name, so that reserved_address can apply
      // the entry count and stride.
      if (d.symbols_.find(text.substr(0, open))) {
        auto o = parse_number(text.substr(open + 1, text.size() - open - 2));
        if (!o) {
          say(d, "'" + text + "' is not an address (NAME[NUMBER])\n");
          return std::nullopt;
        }
        base = text.substr(0, open), offset = *o;
      }
    }
    // The program's own symbols come first, so one with the same name hides a reserved global.
    if (const auto* n = d.symbols_.find(base)) return int64_t{n->address} + offset;
    if (auto r = reserved_address(base)) return *r + offset;
    say(d, "no name '" + base + "' is known" + (d.symbols_.empty() ? " (there is no symbols file)" : "") +
               ": give a number\n");
    return std::nullopt;
  }

  // A word to write: any 32-bit number, signed or not ("-1", "0xFFFFFFFF").
  static std::optional<int32_t> value(Debugger& d, const std::string& text) {
    auto v = parse_number(text);
    // The range joins the signed and unsigned 32-bit ranges, so a word can be typed either way.
    if (!v || *v < INT32_MIN || *v > int64_t{UINT32_MAX}) {
      say(d, "'" + text + "' is not a value (a 32-bit number)\n");
      return std::nullopt;
    }
    // Going through uint32_t keeps the low 32 bits: 4294967295 and -1 both become the word -1.
    return static_cast<int32_t>(static_cast<uint32_t>(*v));
  }

  // The word of a process's variable: a slot every block has ("x",
  // "graph"), a public local or a private of its type, with an optional
  // index ("energy[1]"); says what is wrong when there is none.
  static std::optional<int64_t> local_address(Debugger& d, int32_t process, const std::string& text) {
    const Vm& vm = d.p_.vm;
    std::string name = text;
    int64_t index = 0;
    if (const size_t open = text.find('['); open != std::string::npos && open > 0 && text.back() == ']') {
      auto i = parse_number(text.substr(open + 1, text.size() - open - 2));
      // The comma prints the message and then yields the right-hand value as the result; the other
      // handlers report errors in the same way.
      if (!i || *i < 0) return say(d, "'" + text + "' is not a variable (NAME[NUMBER])\n"), std::nullopt;
      name = text.substr(0, open), index = *i;
    }
    int64_t slot = -1, words = 1;
    // Slots that every block has are tried first and count as one word, so "x[0]" is accepted and
    // "x[1]" is refused below.
    if (const int reserved = ornasm::find_local_slot(name); reserved >= 0) {
      slot = reserved;
    } else {
      // A private belongs to one process type, so the type's name is needed to pick the right
      // slot; a symbol with an empty block name matches every type.
      const std::string type = Views::type_name(d, vm.mem[process + slot::process_type]);
      for (const auto& s : d.symbols_.slots)
        if (s.name == name && (s.block.empty() || s.block == type)) slot = s.slot, words = std::max(s.words, 1);
    }
    if (slot < 0)
      return say(d, "no variable '" + name + "' is known in process " + std::to_string(process) +
                        (d.symbols_.empty() ? " (there is no symbols file)" : " (locals lists them)") + "\n"),
             std::nullopt;
    // The index has to fit both the variable and the process block. A variable of 3 words at slot
    // 50 accepts index 2, giving process + 52, and refuses index 3.
    if (index >= words || slot + index >= vm.block_words)
      return say(d, text + " is past the end of " + name + " (" + std::to_string(words) + (words == 1 ? " word)\n" : " words)\n")),
             std::nullopt;
    return process + slot + index;
  }

  // "ID.NAME": a variable of process ID.
  static bool is_process_variable(const std::string& text) {
    // The part before the first dot has to be a number: "1851.x" qualifies, while "mouse.x" does
    // not and is left to the reserved globals.
    const size_t dot = text.find('.');
    return dot != std::string::npos && dot > 0 && parse_number(text.substr(0, dot));
  }
  // Call this only after is_process_variable has accepted the text, since the id is used without
  // testing that it parsed.
  static std::optional<int64_t> process_variable(Debugger& d, const std::string& text) {
    const size_t dot = text.find('.');
    const auto id = parse_number(text.substr(0, dot));
    if (!is_process(d.p_, static_cast<int32_t>(*id)))
      return say(d, text.substr(0, dot) + " is not a process (ps lists them)\n"), std::nullopt;
    return local_address(d, static_cast<int32_t>(*id), text.substr(dot + 1));
  }

  // What `set` writes: "ID.NAME" is a variable of process ID; a plain name
  // is a global (or a reserved one), else a variable of the process the
  // game is stopped in.
  static std::optional<int64_t> variable(Debugger& d, const std::string& text) {
    if (is_process_variable(text)) return process_variable(d, text);
    // The base drops an offset or index, so "table[2]" is looked up as "table" for the checks on
    // what kind of symbol it is.
    const std::string base = text.substr(0, text.find_first_of("+["));
    if (const auto* n = d.symbols_.find(base)) {
      if (n->kind == SymbolTable::Kind::label || n->kind == SymbolTable::Kind::process)
        return say(d, base + " is code, not a variable (poke writes words anywhere)\n"), std::nullopt;
      if (n->kind == SymbolTable::Kind::string)
        return say(d, base + " is a text, not a number (poke writes its words)\n"), std::nullopt;
    }
    // Both forms are tried because each catches a different case: "scroll[1].camera" is matched
    // whole, while "timer+1" is recognised only by its base "timer".
    const bool global = parse_number(text) || d.symbols_.find(base) || reserved_address(text) || reserved_address(base);
    // This asks only whether some process type has such a variable; local_address later narrows it
    // to the type of the running process.
    const bool local = ornasm::find_local_slot(base) >= 0 ||
                       std::any_of(d.symbols_.slots.begin(), d.symbols_.slots.end(), [&](const auto& s) { return s.name == base; });
    // A name that is neither global nor local also goes to address, which prints the message for
    // unknown names.
    if (global || !local) return address(d, text);
    if (!d.running_)
      return say(d, "no process is running here: give the process of " + base + " (ID." + text + "; ps lists them)\n"),
             std::nullopt;
    return local_address(d, d.running_, text);
  }

  // Reads the optional count at position i. The default is returned without the above-zero check,
  // which lets global pass 0 to mean that no count was given.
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
    // Set only after the count has parsed, so a mistyped count leaves the stepping state as it
    // was.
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
    // The range check comes before the cast to 32 bits, since address may return a larger number.
    if (!d.p_.vm.valid_word(*at)) return say(d, a[0] + " is outside memory\n"), false;
    // The last argument marks the stop as temporary, to be removed once it is reached.
    d.breaks_.add(Breakpoint::Kind::address, static_cast<int32_t>(*at), a[0], true);
    return true;
  }
  static bool pause(Debugger& d, const Args&) {
    say(d, "the game is stopped (continue lets it go on)\n");
    return false;
  }
  static bool where(Debugger& d, const Args&) {
    // A running_ of 0 means the game is stopped between frames, so there is no process or
    // instruction to show.
    say(d, d.running_ ? Views::location(d, d.running_, d.p_.vm.ip) + "\n" : d.frame_label() + ", no process running\n");
    return false;
  }
  static bool processes(Debugger& d, const Args&) {
    say(d, Views::processes(d));
    return false;
  }
  static bool locals(Debugger& d, const Args& a) {
    // Without an argument the running process is used. Between frames that is 0, which the test
    // below reports, as it does for a typed 0.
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
    auto at = is_process_variable(a[0]) ? process_variable(d, a[0]) : address(d, a[0]);
    if (!at) return false;
    auto n = count(d, a, 1, 0);
    if (!n) return false;
    // Zero tells the view that no count was typed, and the label is left empty when the argument
    // was a bare number.
    say(d, Views::global(d, *at, a.size() > 1 ? *n : 0, parse_number(a[0]) ? std::string() : a[0]));
    return false;
  }
  static bool words(Debugger& d, const Args& a) {
    auto at = address(d, a[0]);
    // Both arguments are parsed before either is tested, so a line with a bad address and a bad
    // count gets both messages.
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
    // Between frames there is no current instruction, so the listing starts at the program's start
    // address from the header. A typed address that fails to resolve empties `at`, and nothing is
    // listed.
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

  // set NAME = VALUE: the words `NAME = VALUE`, with or without spaces.
  static bool set_variable(Debugger& d, const Args& a) {
    std::string line;
    // Joining the words makes spacing irrelevant: "score", "=", "5" and "score=5" both become
    // "score=5".
    for (const std::string& w : a) line += w;
    const size_t eq = line.find('=');
    // Exactly one '=' is accepted, with text on both sides.
    if (eq == std::string::npos || eq == 0 || eq + 1 == line.size() || line.find('=', eq + 1) != std::string::npos)
      return say(d, "usage: set NAME = VALUE\n"), false;
    const std::string name = line.substr(0, eq);
    auto at = variable(d, name);
    if (!at) return false;
    auto v = value(d, line.substr(eq + 1));
    if (!v) return false;
    if (!d.p_.vm.valid_word(*at)) return say(d, outside(d, name, *at, 1)), false;
    // The old value has to be read before write_words overwrites it, for the "was" part of the
    // message.
    const int32_t was = d.p_.vm.mem[*at];
    d.write_words(*at, {*v});
    say(d, name + " (" + std::to_string(*at) + ") = " + std::to_string(*v) + ", was " + std::to_string(was) + "\n");
    // Comes after the write, because the write itself may have set off a watchpoint.
    d.report_watch_hit();
    return false;
  }

  // poke ADDRESS VALUE...: words from ADDRESS on, all or none.
  static bool poke(Debugger& d, const Args& a) {
    auto at = address(d, a[0]);
    if (!at) return false;
    // All values are parsed before anything is stored, so one bad value leaves memory untouched.
    std::vector<int32_t> values;
    for (size_t i = 1; i < a.size(); i++) {
      auto v = value(d, a[i]);
      if (!v) return false;
      values.push_back(*v);
    }
    const int64_t n = static_cast<int64_t>(values.size());
    // Checking the first and last word covers the whole run, as the words are contiguous. The
    // table demands at least one value, so n is 1 or more.
    if (!d.p_.vm.valid_word(*at) || !d.p_.vm.valid_word(*at + n - 1)) return say(d, outside(d, a[0], *at, n)), false;
    d.write_words(*at, values);
    say(d, std::to_string(n) + (n == 1 ? " word" : " words") + " written at " + std::to_string(*at) + "\n");
    d.report_watch_hit();
    return false;
  }

  // Builds the refusal for a write that does not fit. For "score" at 120 with n = 2 it begins "2
  // words from score (120) reach outside memory"; with n = 1 it begins "score (120) is". An
  // address typed as a number is not repeated in brackets.
  static std::string outside(const Debugger& d, const std::string& what, int64_t at, int64_t n) {
    std::string s = parse_number(what) ? std::to_string(at) : what + " (" + std::to_string(at) + ")";
    s = n > 1 ? std::to_string(n) + " words from " + s + " reach" : s + " is";
    return s + " outside memory (words 0 to " + std::to_string(d.p_.vm.mem_words - 1) + "): nothing written\n";
  }

  static void added(Debugger& d, const Breakpoint& b, const std::string& what) {
    say(d, "breakpoint " + std::to_string(b.number) + ": " + what + "\n");
  }

  static bool set_break(Debugger& d, const Args& a) {
    // These two words select the other forms before any address lookup, so a symbol named
    // "process" or "builtin" cannot be given here by its bare name.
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
      // A process name from the symbols file supplies its type code; otherwise a number is taken
      // as the code itself, which works without symbols.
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
    // The table allows two arguments for the forms above; the address form takes just one.
    if (a.size() != 1) return say(d, "usage: break ADDRESS | break process NAME | break builtin NAME\n"), false;
    auto at = address(d, a[0]);
    if (!at) return false;
    if (!d.p_.vm.valid_word(*at)) return say(d, a[0] + " is outside memory\n"), false;
    added(d, d.breaks_.add(Breakpoint::Kind::address, static_cast<int32_t>(*at), a[0]),
          "at " + Views::location(d, 0, *at));
    return false;
  }

  // Places a watchpoint in two parts: a bit in the scheduler's write barrier and an entry in
  // breaks_. remove_breakpoint takes both away again.
  static bool watch(Debugger& d, const Args& a) {
    auto at = address(d, a[0]);
    if (!at) return false;
    const Vm& vm = d.p_.vm;
    if (const auto* n = d.symbols_.find(a[0]); n && (n->kind == SymbolTable::Kind::label || n->kind == SymbolTable::Kind::process)) {
      say(d, a[0] + " is code, not a global\n");
      return false;
    }
    // Words from main_block on are refused here, and mark_watched repeats the limit for its own
    // callers.
    if (*at < 0 || *at >= vm.main_block) {
      say(d, "only globals can be watched: " + a[0] + " is at " + std::to_string(*at) + ", globals lie below " +
                 std::to_string(vm.main_block) + "\n");
      return false;
    }
    // The bit is set before the entry is added, so a refusal leaves no watchpoint behind in the
    // list.
    if (!d.mark_watched(static_cast<uint32_t>(*at), true)) return say(d, "the write barrier cannot watch " + a[0] + "\n"), false;
    // add returns a const reference, but last_value still has to be filled in. The reference stays
    // good here because nothing else is added or removed before its last use.
    Breakpoint& b = const_cast<Breakpoint&>(d.breaks_.add(Breakpoint::Kind::watch, static_cast<int32_t>(*at), a[0]));
    // The present value is the starting point for later comparison; without it last_value would
    // stay 0.
    b.last_value = vm.mem[*at];
    say(d, "watchpoint " + std::to_string(b.number) + ": " + a[0] + " (" + std::to_string(*at) + "), now " +
               std::to_string(b.last_value) + "\n");
    return false;
  }

  static bool remove(Debugger& d, const Args& a) {
    // Deleting goes one by one through remove_breakpoint, not through Breakpoints::clear, so that
    // the barrier bits of watchpoints are cleared as well.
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
    // Returning true resumes the game, which has to run on to finish the frame.
    return true;
  }

  // The upper limit for commands that take a list of words; execute answers a longer list with the
  // usage line.
  static constexpr size_t kMany = 99;
  // The initializer can name only members declared above it, so a new handler has to be declared
  // before this table. help prints the entries in this order.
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
      {"global", "p", "global NAME|ADDRESS [COUNT]", "a global's value (or COUNT words from it); ID.x: process ID's x", 1, 2, global},
      {"set", "", "set NAME = VALUE", "writes a global or a process's variable (x, ID.x, table[2], mouse.x)", 1, kMany, set_variable},
      {"mem", "x", "mem ADDRESS [COUNT]", "memory as words", 1, 2, words},
      {"bytes", "", "bytes ADDRESS [COUNT]", "memory as bytes, from the first byte of word ADDRESS", 1, 2, bytes},
      {"text", "", "text ADDRESS", "the zero-terminated text at word ADDRESS", 1, 1, text},
      {"poke", "", "poke ADDRESS VALUE...", "writes words from ADDRESS on (code too: it runs as written)", 2, kMany, poke},
      {"disasm", "d", "disasm [ADDRESS] [COUNT]", "COUNT instructions (10) from ADDRESS (where the game is), 3 before it", 0, 2, disassemble},
      {"break", "b", "break ADDRESS | break process NAME | break builtin NAME",
       "stops at code, when a process of a type begins, or when a built-in is called", 1, 2, set_break},
      {"watch", "", "watch NAME|ADDRESS", "stops after the program writes the global", 1, 1, watch},
      {"breaks", "", "breaks", "lists the breakpoints and watchpoints", 0, 0, list_breaks},
      {"delete", "", "delete NUMBER|all", "removes a breakpoint or watchpoint", 1, 1, remove},
      {"calls", "", "calls [N]", "the last N built-in calls (10 by default) with their arguments and results", 0, 1, calls},
      {"quit", "q", "quit", "ends the game as Alt+X does", 0, 0, quit},
  };

  // Matches the full name or the short form exactly, with case mattering. The alias[0] test keeps
  // entries without a short form from matching an empty name.
  static const Entry* find(std::string_view name) {
    for (const Entry& e : kTable)
      if (name == e.name || (e.alias[0] && name == e.alias)) return &e;
    return nullptr;
  }
};

// With a name it shows that command's usage, short form and help; without one it lists the whole
// table.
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
    // Usages shorter than 28 characters are padded to line up; longer ones push the help text
    // right. A line that would overflow the buffer is cut by snprintf.
    std::snprintf(line, sizeof line, "  %-28s %s\n", e.usage, e.help);
    out += line;
  }
  say(d, out);
  return false;
}

// Runs one typed line: split it, find the entry, check the argument count, call the handler. The
// result is true when the game is to go on; a blank, unknown or badly formed line returns false
// and leaves resume_ alone.
bool Debugger::execute(std::string_view line) {
  const Args words = split_words(line);
  if (words.empty()) return false;
  const Commands::Entry* e = Commands::find(words[0]);
  if (!e) {
    say("unknown command '" + words[0] + "' (help lists the commands)\n");
    return false;
  }
  // The command's own name is dropped, so a[0] in a handler is the first argument.
  const Args args(words.begin() + 1, words.end());
  if (args.size() < e->min_args || args.size() > e->max_args) {
    say(std::string("usage: ") + e->usage + "\n");
    return false;
  }
  const bool resumes = e->run(*this, args);
  // resume_ is only ever set here, not cleared, so a command that keeps the game stopped does not
  // cancel an earlier resume.
  if (resumes) resume_ = true;
  return resumes;
}

// A write of the debugger's goes where a built-in's would: the words are
// stored, then the scheduler's barrier, the watchpoints and the decoded
// code learn of them, so that the game runs on as if it had written them.
void Debugger::write_words(int64_t address, const std::vector<int32_t>& values) {
  // There is no range check here; callers have to make sure that the first and last word are
  // valid.
  for (size_t i = 0; i < values.size(); i++) p_.vm.mem[address + static_cast<int64_t>(i)] = values[i];
  sched_bulk_write(p_, address, static_cast<int64_t>(values.size()));
}

// A watchpoint saw a write of the debugger's: said at once, since the game
// is stopped already (it would stop again before its next instruction).
void Debugger::report_watch_hit() {
  if (pending_watch_.empty()) return;
  say(pending_watch_ + "\n");
  // Clearing the text keeps the same hit from being reported a second time.
  pending_watch_.clear();
}

// Deletes a stop together with its barrier bit; false when the number is unknown.
bool Debugger::remove_breakpoint(int number) {
  Breakpoint* b = breaks_.find(number);
  if (!b) return false;
  // The kind and address are copied first, because b points into the list and is no longer good
  // after the removal.
  const bool watch = b->kind == Breakpoint::Kind::watch;
  const uint32_t address = static_cast<uint32_t>(b->value);
  breaks_.remove(number);
  // Two watchpoints may share a word. The bit is cleared only when none is left, so the test has
  // to come after the removal; otherwise it would find the entry being deleted.
  if (watch && !breaks_.watching(address)) mark_watched(address, false);
  return true;
}

// Sets or clears the barrier's bit for one word; false when the word is not a global or lies
// outside the area the barrier covers.
bool Debugger::mark_watched(uint32_t address, bool on) {
  Scheduler& s = p_.sched;
  // The subtraction is unsigned, so an address below area_start wraps to a huge offset: 990 - 1000
  // gives 4294967286, which the area_words test is there to refuse.
  const uint32_t off = address - s.area_start;
  if (address >= static_cast<uint32_t>(p_.vm.main_block) || off >= s.area_words || (off >> 6) >= s.watched.size())
    return false;
  // Each element of `watched` holds 64 words' bits: offset 130 is element 130 >> 6 = 2, bit 130 &
  // 63 = 2.
  const uint64_t bit = uint64_t{1} << (off & 63);
  if (on) s.watched[off >> 6] |= bit;
  else s.watched[off >> 6] &= ~bit;
  return true;
}

}  // namespace ornqx
