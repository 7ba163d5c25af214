// Built-ins that deal with processes and with the player itself: signal,
// let_me_alone, get_id and exit.
#include "runtime/builtin.h"
#include "runtime/errors.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {

namespace {

// Sets `st` on c, its older siblings and all their descendants. Walks
// iteratively with a bound, since a program may have corrupted the links.
void signal_tree(Player& p, int32_t c, int32_t st) {
  std::vector<int32_t>& pending = p.sched.signal_work;
  pending.clear();
  pending.push_back(c);
  int64_t budget = (int64_t{p.vm.last_block} - p.vm.main_block) / p.vm.block_words + 2;
  while (!pending.empty() && budget > 0) {
    int32_t x = pending.back();
    pending.pop_back();
    for (; x && budget-- > 0; x = word(p, int64_t{x} + slot::older_sibling)) {
      set_status(p, x, st);
      int32_t child = word(p, int64_t{x} + slot::child);
      if (child) pending.push_back(child);
    }
  }
}

// Signal values 0 kill, 1 wake up, 2 sleep, 3 freeze; plus 100 for the
// whole family. Other values are ignored (they would set meaningless states).
bool known_signal(int32_t s) { return (s >= 0 && s <= 3) || (s >= 100 && s <= 103); }

void apply_signal(Player& p, int32_t b, int32_t s) {
  if (s < 100) {
    set_status(p, b, s + 1);
  } else {
    set_status(p, b, s - 99);
    int32_t child = word(p, int64_t{b} + slot::child);
    if (child) signal_tree(p, child, s - 99);
  }
}

}  // namespace

namespace builtin {

void signal(Player& p) {
  Vm& vm = p.vm;
  int32_t target = arg(p, 2, 0), s = arg(p, 2, 1);
  int32_t result = 0;
  if (is_process(p, target)) {
    if (vm.mem[target + slot::status] != status::free) {
      if (known_signal(s)) apply_signal(p, target, s);
      result = target;
    }
  } else if (known_signal(s)) {
    for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words)
      if (vm.mem[b + slot::status] != status::free && vm.mem[b + slot::process_type] == target) apply_signal(p, b, s);
  }
  ret(p, 2, result);
}

void let_me_alone(Player& p) {
  Vm& vm = p.vm;
  for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words)
    if (b != vm.id && vm.mem[b + slot::status] != status::free) set_status(p, b, status::killed);
  ret(p, 0, 0);
}

void get_id(Player& p) {
  Vm& vm = p.vm;
  int32_t t = arg(p, 1, 0);
  int32_t* me = vm.mem + vm.id;
  int64_t b;
  if (me[slot::scan_id] != 0 && me[slot::type_scan] == static_cast<int32_t>(0u - static_cast<uint32_t>(t))) {
    if (me[slot::scan_id] > vm.last_block) {
      ret(p, 1, 0);
      return;
    }
    b = me[slot::scan_id];
  } else {
    me[slot::type_scan] = static_cast<int32_t>(0u - static_cast<uint32_t>(t));
    b = vm.main_block;
  }
  // A cursor the program changed may not fall on a block: realign it.
  if (b < vm.main_block) b = vm.main_block;
  b = vm.main_block + (b - vm.main_block + vm.block_words - 1) / vm.block_words * vm.block_words;
  for (; b <= vm.last_block; b += vm.block_words) {
    if (b == vm.id) continue;
    int32_t st = vm.mem[b + slot::status];
    if (vm.mem[b + slot::process_type] == t && (st == status::alive || st == status::frozen)) {
      me[slot::scan_id] = static_cast<int32_t>(b + vm.block_words);
      ret(p, 1, static_cast<int32_t>(b));
      return;
    }
  }
  me[slot::scan_id] = static_cast<int32_t>(b);
  ret(p, 1, 0);
}

// exit (..., status): leaves at once with the status on top of the stack;
// main restores the display and the start directory. No fade, and the
// program's files are left to the system to close.
void exit(Player& p) { throw PlayerExit{arg(p, 1, 0)}; }

}  // namespace builtin

}  // namespace ornqx
