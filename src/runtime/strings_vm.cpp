// The string instructions. A string operand is a character (0..255, a
// one-character string; 0 is the empty string) or the word address of a
// zero-terminated text. Reads never run past the end of mem; writes into a
// string variable stop at the capacity of its 0xDAD header (texts that do
// not fit are cut there) and never run past mem.
#include <algorithm>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/interpreter.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {

namespace {

struct Text {
  const uint8_t* s;
  size_t n;
  uint8_t ch;
};

const uint8_t t_empty = 0;

bool is_char(int32_t v) { return v >= 0 && v <= 255; }

// The bytes of a string operand. Values that are neither characters nor
// string addresses stand for the character of their low byte.
Text text_of(const Player& p, int32_t v, Text& t) {
  const Vm& vm = p.vm;
  if (!is_char(v) && vm.is_string_address(v) && vm.valid_word(v)) {
    const uint8_t* s = vm.memb + static_cast<uint64_t>(v) * 4;
    uint64_t room = vm.mem_bytes - static_cast<uint64_t>(v) * 4;
    const void* end = std::memchr(s, 0, room);
    t.s = s;
    t.n = end ? static_cast<const uint8_t*>(end) - s : room;
    return t;
  }
  t.ch = static_cast<uint8_t>(v & 255);
  t.s = &t.ch;
  t.n = t.ch ? 1 : 0;
  return t;
}

// Longest text that may be written at word address d.
size_t room_at(Player& p, int32_t d) {
  Vm& vm = p.vm;
  if (d < 0 || !vm.valid_word(d)) memory_fault(p, "string", d);
  if (d >= 1 && (static_cast<uint32_t>(vm.mem[d - 1]) >> 20) == 0xDAD)
    return std::min<uint64_t>((static_cast<uint32_t>(vm.mem[d - 1]) & 0xFFFFF) + 1,
                              vm.mem_bytes - static_cast<uint64_t>(d) * 4 - 1);
  return vm.mem_bytes - static_cast<uint64_t>(d) * 4 - 1;
}

uint8_t* bytes_at(Player& p, int32_t d) { return p.vm.memb + static_cast<uint64_t>(d) * 4; }

void written(Player& p, int32_t d, size_t bytes) { sched_bulk_write(p, d, static_cast<int64_t>(bytes / 4 + 1)); }

// Writes `n` bytes from `s` (which may overlap) as the text at d.
void put_text(Player& p, int32_t d, const uint8_t* s, size_t n) {
  n = std::min(n, room_at(p, d));
  uint8_t* out = bytes_at(p, d);
  std::memmove(out, s, n);
  out[n] = 0;
  written(p, d, n + 1);
}

int32_t next_temporary(Player& p) {
  Vm& vm = p.vm;
  int32_t t = vm.empty_strings[vm.next_temp_string];
  vm.next_temp_string = (vm.next_temp_string + 1) & 3;
  return t;
}

int compare(const Player& p, int32_t a, int32_t b) {
  if (is_char(a) && is_char(b)) return a < b ? -1 : a > b;
  Text ta, tb;
  text_of(p, a, ta);
  text_of(p, b, tb);
  int c = std::memcmp(ta.s, tb.s, std::min(ta.n, tb.n));
  if (c) return c < 0 ? -1 : 1;
  return ta.n < tb.n ? -1 : ta.n > tb.n;
}

// The text of s shortened by n characters, or lengthened by spaces for a
// negative n, written at d with at most `limit` characters.
void cut_into(Player& p, int32_t d, int32_t s, int32_t n, size_t limit) {
  Text t;
  text_of(p, s, t);
  size_t len = t.n;
  if (n > 0) {
    size_t keep = static_cast<size_t>(n) >= len ? 0 : len - n;
    put_text(p, d, t.s, keep);
  } else if (n < 0) {
    size_t want = std::min<size_t>(len + (0 - static_cast<int64_t>(n)), limit);
    want = std::min(want, room_at(p, d));
    uint8_t* out = bytes_at(p, d);
    size_t copy = std::min(len, want);
    std::memmove(out, t.s, copy);
    std::memset(out + copy, ' ', want - copy);
    out[want] = 0;
    written(p, d, want + 1);
  } else {
    put_text(p, d, t.s, len);
  }
}

int32_t next_parameter(Player& p) {
  Vm& vm = p.vm;
  int32_t& cursor = word(p, int64_t{vm.id} + slot::param_next);
  if (cursor < 0 || cursor > kStackLimit) stack_fault(p, "parameter taken from outside the evaluation stack");
  return vm.stack[cursor++];
}

// string_prepare_char a i v: a write of character i into string a first
// pads the string with spaces up to it, when the string has room.
void prepare_char(Player& p, int32_t a, int32_t i) {
  size_t room = room_at(p, a);
  Text t;
  text_of(p, a, t);
  if (i >= 0 && static_cast<size_t>(i) >= t.n && static_cast<size_t>(i) + 1 <= room) {
    uint8_t* out = bytes_at(p, a);
    std::memset(out + t.n, ' ', i - t.n);
    out[i + 1] = 0;
    written(p, a, i + 2);
  }
}

// string_append d s: s added to d, cut to d's room.
void append_text(Player& p, int32_t d, int32_t s) {
  Text td, ts;
  text_of(p, d, td);
  text_of(p, s, ts);
  size_t room = room_at(p, d);
  if (td.n < room) {
    size_t add = std::min(ts.n, room - td.n);
    uint8_t* out = bytes_at(p, d);
    std::memmove(out + td.n, ts.s, add);
    out[td.n + add] = 0;
    written(p, d, td.n + add + 1);
  }
}

// string_concat s u: the two texts joined in the next temporary string.
int32_t concat_texts(Player& p, int32_t s, int32_t u) {
  int32_t r = next_temporary(p);
  Text ts, tu;
  text_of(p, s, ts);
  text_of(p, u, tu);
  uint8_t joined[2 * temp_string_chars + 2];
  size_t n1 = std::min<size_t>(ts.n, temp_string_chars), n2 = std::min<size_t>(tu.n, temp_string_chars - n1);
  std::memcpy(joined, ts.s, n1);
  std::memcpy(joined + n1, tu.s, n2);
  put_text(p, r, joined, n1 + n2);
  return r;
}

// string_cut s n: s cut by n characters into the next temporary string (a
// text longer than a temporary gives the empty text).
int32_t cut_text(Player& p, int32_t s, int32_t n) {
  int32_t t = next_temporary(p);
  Text ts;
  text_of(p, s, ts);
  if (ts.n > static_cast<size_t>(temp_string_chars))
    put_text(p, t, &t_empty, 0);
  else
    cut_into(p, t, s, n, 1025);
  return t;
}

// The comparison instruction `code` applied to the result c of compare.
bool comparison_holds(int code, int c) {
  switch (code) {
    case op_string_eq: return c == 0;
    case op_string_ne: return c != 0;
    case op_string_gt: return c > 0;
    case op_string_lt: return c < 0;
    case op_string_le: return c <= 0;
    default: return c >= 0;
  }
}

// Copies text s into string d.
void assign_text(Player& p, int32_t d, int32_t s) {
  Text t;
  text_of(p, s, t);
  put_text(p, d, t.s, t.n);
}

}  // namespace

void exec_string_instruction(Player& p, int code) {
  Vm& vm = p.vm;
  int32_t* stack = vm.stack;
  int32_t& sp = vm.sp;
  switch (code) {
    case op_string_assign:  // string_assign d s -> d
      assign_text(p, stack[sp - 1], stack[sp]);
      sp--;
      break;
    case op_string_prepare_char:  // string_prepare_char a i v (stack unchanged)
      prepare_char(p, stack[sp - 2], stack[sp - 1]);
      break;
    case op_string_append:  // string_append d s -> d
      append_text(p, stack[sp - 1], stack[sp]);
      sp--;
      break;
    case op_string_concat: {  // string_concat s t -> r
      const int32_t r = concat_texts(p, stack[sp - 1], stack[sp]);
      stack[--sp] = r;
      break;
    }
    case op_string_cut: {  // string_cut s n -> t
      const int32_t t = cut_text(p, stack[sp - 1], stack[sp]);
      stack[--sp] = t;
      break;
    }
    case op_string_cut_assign: {  // string_cut_assign d n -> d
      int32_t d = stack[sp - 1], n = stack[sp];
      cut_into(p, d, d, n, SIZE_MAX);
      sp--;
      break;
    }
    case op_string_length: {  // string_length s -> n
      Text t;
      text_of(p, stack[sp], t);
      stack[sp] = static_cast<int32_t>(std::min<size_t>(t.n, INT32_MAX));
      break;
    }
    case op_string_eq:
    case op_string_ne:
    case op_string_gt:
    case op_string_lt:
    case op_string_le:
    case op_string_ge: {
      const bool r = comparison_holds(code, compare(p, stack[sp - 1], stack[sp]));
      stack[--sp] = r;
      break;
    }
    case op_string_param: {  // string_param d ->
      int32_t d = stack[sp--];
      assign_text(p, d, next_parameter(p));
      break;
    }
    default:
      break;
  }
}

}  // namespace ornqx
