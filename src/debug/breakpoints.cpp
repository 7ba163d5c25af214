/*
 * Keeps the debugger's stops in one list and answers whether one applies to an address, process
 * type, built-in or watched word. Adding, removing and clearing rebuild per-kind sets and a watch
 * count from the list; the lookups test those first and scan the list only on a match. Pointers
 * and references handed out lead into the list, so they last only until the next change to it.
 */
#include "debug/breakpoints.h"

#include <algorithm>

namespace ornqx {

const Breakpoint& Breakpoints::add(Breakpoint::Kind kind, int32_t value, std::string what, bool temporary) {
  Breakpoint b;
  b.number = next_number_++;
  b.kind = kind;
  b.value = value;
  b.temporary = temporary;
  b.what = std::move(what);
  list_.push_back(std::move(b));
  reindex();
  return list_.back();
}

bool Breakpoints::remove(int number) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const Breakpoint& b) { return b.number == number; });
  if (it == list_.end()) return false;
  list_.erase(it);
  reindex();
  return true;
}

// Numbering goes on from next_number_, so a deleted stop's number is not used again.
void Breakpoints::clear() {
  list_.clear();
  reindex();
}

void Breakpoints::reindex() {
  address_set_.clear();
  type_set_.clear();
  builtin_set_.clear();
  watch_count_ = 0;
  for (const Breakpoint& b : list_) {
    switch (b.kind) {
      case Breakpoint::Kind::address: address_set_.insert(b.value); break;
      case Breakpoint::Kind::process_type: type_set_.insert(b.value); break;
      case Breakpoint::Kind::builtin: builtin_set_.insert(b.value); break;
      case Breakpoint::Kind::watch: watch_count_++; break;
    }
  }
}

// When several stops share a kind and value, the one added earliest is returned.
Breakpoint* Breakpoints::first(Breakpoint::Kind kind, int32_t value) {
  for (Breakpoint& b : list_)
    if (b.kind == kind && b.value == value) return &b;
  return nullptr;
}

Breakpoint* Breakpoints::find(int number) {
  for (Breakpoint& b : list_)
    if (b.number == number) return &b;
  return nullptr;
}

Breakpoint* Breakpoints::at_address(int32_t ip) {
  return address_set_.count(ip) ? first(Breakpoint::Kind::address, ip) : nullptr;
}
Breakpoint* Breakpoints::on_type(int32_t type) {
  return type_set_.count(type) ? first(Breakpoint::Kind::process_type, type) : nullptr;
}
Breakpoint* Breakpoints::on_builtin(int number) {
  return builtin_set_.count(number) ? first(Breakpoint::Kind::builtin, number) : nullptr;
}
Breakpoint* Breakpoints::watching(uint32_t address) {
  return watch_count_ ? first(Breakpoint::Kind::watch, static_cast<int32_t>(address)) : nullptr;
}

}  // namespace ornqx
