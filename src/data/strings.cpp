// String built-ins that write a string variable: strcpy, strcat, strset,
// strdel. Every write stays inside the destination's capacity (its 0xDAD
// header) and inside mem.
#include "data/strings.h"

#include <algorithm>
#include <cstring>

#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {

bool string_destination(Player& p, int32_t d, StringDestination& out) {
  const Vm& vm = p.vm;
  if (!vm.is_string_address(d) || !vm.valid_word(d)) return false;
  const auto header = static_cast<uint32_t>(vm.mem[d - 1]);
  if (header >> 20 != 0xDADu) return false;
  const int64_t first = static_cast<int64_t>(d) * 4;
  const int64_t room = static_cast<int64_t>(vm.mem_bytes) - first - 1;  // keep a byte for the zero
  out.address = d;
  out.bytes = vm.memb + first;
  out.capacity = std::min<int64_t>((header & 0xFFFFFu) + 1, room);
  return true;
}

int64_t destination_length(const Player& p, const StringDestination& d) {
  const auto room = static_cast<size_t>(p.vm.memb + p.vm.mem_bytes - d.bytes);
  return static_cast<int64_t>(strnlen(reinterpret_cast<const char*>(d.bytes), room));
}

void destination_written(Player& p, const StringDestination& d, int64_t first_byte, int64_t count) {
  if (count <= 0) return;
  const int64_t start = static_cast<int64_t>(d.address) * 4 + first_byte;
  const int64_t first_word = start / 4, end_word = (start + count + 3) / 4;
  sched_bulk_write(p, first_word, end_word - first_word);
}

namespace {

// Removals of strdel, applied to a text seen as leading spaces + a slice of
// the original text + trailing spaces, so that no intermediate step is ever
// written (an intermediate text may be longer than the variable holds).
struct Trimmed {
  int64_t lead = 0, from = 0, to = 0, trail = 0;
  int64_t length() const { return lead + (to - from) + trail; }

  void at_start(int64_t n) {
    if (n < 0) {
      lead += -n;
      return;
    }
    if (n >= length()) return clear();
    const int64_t from_lead = std::min(n, lead);
    lead -= from_lead;
    n -= from_lead;
    const int64_t from_text = std::min(n, to - from);
    from += from_text;
    trail -= n - from_text;
  }

  void at_end(int64_t n) {
    if (n < 0) {
      trail += -n;
      return;
    }
    if (n >= length()) return clear();
    const int64_t from_trail = std::min(n, trail);
    trail -= from_trail;
    n -= from_trail;
    const int64_t from_text = std::min(n, to - from);
    to -= from_text;
    lead -= n - from_text;
  }

  void clear() { lead = trail = 0, to = from; }
};

}  // namespace

namespace builtin {

void strcpy(Player& p) {
  const int32_t d = arg(p, 2, 0);
  const int32_t s = arg(p, 2, 1);
  ret(p, 2, d);  // the result is the destination, also after an ignored error
  StringDestination dst;
  if (!string_destination(p, d, dst)) return raise_error(p, error::not_string_variable);
  char scratch[2];
  const std::string_view src = text_arg(p, s, scratch);
  if (static_cast<int64_t>(src.size()) > dst.capacity) return raise_error(p, error::text_too_long);
  std::memmove(dst.bytes, src.data(), src.size());
  dst.bytes[src.size()] = 0;
  destination_written(p, dst, 0, static_cast<int64_t>(src.size()) + 1);
}

void strcat(Player& p) {
  const int32_t d = arg(p, 2, 0);
  const int32_t s = arg(p, 2, 1);
  ret(p, 2, d);
  StringDestination dst;
  if (!string_destination(p, d, dst)) return raise_error(p, error::not_string_variable);
  char scratch[2];
  const std::string_view src = text_arg(p, s, scratch);
  const int64_t len = destination_length(p, dst);
  if (len + static_cast<int64_t>(src.size()) > dst.capacity) return raise_error(p, error::text_too_long);
  std::memmove(dst.bytes + len, src.data(), src.size());
  dst.bytes[len + static_cast<int64_t>(src.size())] = 0;
  destination_written(p, dst, len, static_cast<int64_t>(src.size()) + 1);
}

void strset(Player& p) {
  const int32_t d = arg(p, 2, 0);
  const int32_t c = arg(p, 2, 1);
  ret(p, 2, d);
  StringDestination dst;
  if (!string_destination(p, d, dst)) return raise_error(p, error::not_string_variable);
  char scratch[2];
  const std::string_view fill = text_arg(p, c, scratch);
  std::memset(dst.bytes, fill.empty() ? 0 : fill[0], static_cast<size_t>(dst.capacity));
  // The byte after the capacity belongs to the variable: keep the text ended.
  dst.bytes[dst.capacity] = 0;
  destination_written(p, dst, 0, dst.capacity + 1);
}

void strdel(Player& p) {
  const int32_t d = arg(p, 3, 0);
  const int64_t b = arg(p, 3, 1), en = arg(p, 3, 2);
  ret(p, 3, d);
  StringDestination dst;
  if (!string_destination(p, d, dst)) return raise_error(p, error::not_string_variable);
  const int64_t len = destination_length(p, dst);
  const int64_t result = len - b - en;
  if (result < 0 || result > dst.capacity) return raise_error(p, error::text_too_long);
  Trimmed t;
  t.to = len;
  if (b < en) {
    t.at_start(b);
    t.at_end(en);
  } else {
    t.at_end(en);
    t.at_start(b);
  }
  uint8_t* out = dst.bytes;
  std::memmove(out + t.lead, out + t.from, static_cast<size_t>(t.to - t.from));
  std::memset(out, ' ', static_cast<size_t>(t.lead));
  std::memset(out + t.lead + (t.to - t.from), ' ', static_cast<size_t>(t.trail));
  out[t.length()] = 0;
  destination_written(p, dst, 0, std::max(len, t.length()) + 1);
}

}  // namespace builtin
}  // namespace ornqx
