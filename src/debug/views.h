// What the debugger shows, as text: where a process is, the process list,
// a process's variables, globals, memory, disassembly, the built-in calls
// and the breakpoints. Names come from the symbols file where it has them,
// else from the runtime's own tables (slots, reserved globals, built-ins).
#pragma once
#include <cstdint>
#include <string>

namespace ornqx {

class Debugger;

struct Views {
  // "ship+3" for a code address (empty without symbols).
  static std::string code_name(const Debugger& d, int64_t address);
  // "game.s:12" for a code address (empty without a line there).
  static std::string source_line(const Debugger& d, int64_t address);
  static std::string instruction(const Debugger& d, int64_t address);
  // "process 1663 (ship) at 1702 ship+3 (game.s:12): load_global score"
  static std::string location(const Debugger& d, int32_t process, int64_t ip);
  static std::string type_name(const Debugger& d, int32_t type);
  static std::string processes(const Debugger& d);
  static std::string locals(const Debugger& d, int32_t process);
  static std::string global(const Debugger& d, int64_t address, int64_t count, const std::string& name);
  static std::string words(const Debugger& d, int64_t address, int64_t count);
  static std::string bytes(const Debugger& d, int64_t address, int64_t count);
  static std::string text(const Debugger& d, int64_t address);
  static std::string disassembly(Debugger& d, int64_t address, int64_t count);
  static std::string calls(const Debugger& d, int64_t count);
  static std::string breakpoints(const Debugger& d);
};

}  // namespace ornqx
