// The debugger's stops: breakpoints on a code address, on entering a
// process type, on a built-in, and watchpoints on a global, each with a
// number the user deletes it by. Checked before every instruction while a
// debugger is attached, so the common answer (nothing here) is one test.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace ornqx {

struct Breakpoint {
  enum class Kind { address, process_type, builtin, watch };
  int number = 0;
  Kind kind = Kind::address;
  int32_t value = 0;        // address, type code, built-in number or watched word
  int32_t last_value = 0;   // watch: the value seen at the last stop
  bool temporary = false;   // "until": removed when reached
  std::string what;         // how the user named it ("score", "ship+3", "load_fpg")
  uint64_t hits = 0;
};

class Breakpoints {
 public:
  const Breakpoint& add(Breakpoint::Kind kind, int32_t value, std::string what, bool temporary = false);
  // False when no breakpoint has that number.
  bool remove(int number);
  void clear();

  Breakpoint* at_address(int32_t ip);
  Breakpoint* on_type(int32_t type);
  Breakpoint* on_builtin(int number);
  Breakpoint* watching(uint32_t address);
  bool watches() const { return watch_count_ > 0; }
  bool addresses() const { return !address_set_.empty(); }
  bool types() const { return !type_set_.empty(); }
  const std::vector<Breakpoint>& all() const { return list_; }
  Breakpoint* find(int number);

 private:
  Breakpoint* first(Breakpoint::Kind kind, int32_t value);
  void reindex();

  std::vector<Breakpoint> list_;
  std::unordered_set<int32_t> address_set_, type_set_, builtin_set_;
  int watch_count_ = 0;
  int next_number_ = 1;
};

}  // namespace ornqx
