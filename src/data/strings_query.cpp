// String built-ins that read texts or convert them: strlen, strcmp, strchr,
// strstr, strupr, strlwr, char, itoa.
#include <cstdio>
#include <cstring>

#include "data/strings.h"
#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

int32_t position(size_t found) { return found == std::string_view::npos ? -1 : static_cast<int32_t>(found); }

// strupr / strlwr: a string is converted in place and returned; a character
// gives its converted code.
void convert_case(Player& p, const std::array<uint8_t, 256>& table) {
  const int32_t v = arg(p, 1, 0);
  if (p.vm.is_string_address(v)) {
    char scratch[2];
    const std::string_view text = text_arg(p, v, scratch);
    uint8_t* bytes = p.vm.memb + static_cast<int64_t>(v) * 4;
    for (size_t k = 0; k < text.size(); ++k)
      if (table[bytes[k]] != 0x20) bytes[k] = table[bytes[k]];
    if (!text.empty()) sched_bulk_write(p, v, (static_cast<int64_t>(text.size()) + 3) / 4);
    return ret(p, 1, v);
  }
  if (v >= 0 && v <= 255 && table[v] != 0x20) return ret(p, 1, table[v]);
  ret(p, 1, v);
}

}  // namespace

namespace builtin {

void strlen(Player& p) {
  char scratch[2];
  ret(p, 1, static_cast<int32_t>(text_arg(p, arg(p, 1, 0), scratch).size()));
}

// Byte-wise comparison, as unsigned bytes; the result is -1, 0 or 1.
void strcmp(Player& p) {
  char sa[2], sb[2];
  const int c = text_arg(p, arg(p, 2, 0), sa).compare(text_arg(p, arg(p, 2, 1), sb));
  ret(p, 2, (c > 0) - (c < 0));
}

void strchr(Player& p) {
  char ss[2], sc[2];
  const std::string_view s = text_arg(p, arg(p, 2, 0), ss);
  ret(p, 2, position(s.find_first_of(text_arg(p, arg(p, 2, 1), sc))));
}

void strstr(Player& p) {
  char ss[2], sc[2];
  const std::string_view s = text_arg(p, arg(p, 2, 0), ss);
  ret(p, 2, position(s.find(text_arg(p, arg(p, 2, 1), sc))));
}

void strupr(Player& p) { convert_case(p, strupper); }
void strlwr(Player& p) { convert_case(p, strlower); }

// A string gives its first byte (0 when empty); any other value is returned
// unchanged.
void char_(Player& p) {
  const int32_t v = arg(p, 1, 0);
  if (!p.vm.is_string_address(v)) return ret(p, 1, v);
  char scratch[2];
  const std::string_view text = text_arg(p, v, scratch);
  ret(p, 1, text.empty() ? 0 : static_cast<uint8_t>(text[0]));
}

void itoa(Player& p) {
  const int32_t n = arg(p, 1, 0);
  Vm& vm = p.vm;
  const int32_t buffer = vm.temp_string(vm.next_temp_string);
  if (!vm.valid_word(buffer + 3)) memory_fault(p, "string", buffer);
  vm.next_temp_string = (vm.next_temp_string + 1) % 4;
  char text[16];
  const int len = std::snprintf(text, sizeof text, "%d", static_cast<int>(n));
  std::memcpy(vm.memb + static_cast<int64_t>(buffer) * 4, text, static_cast<size_t>(len) + 1);
  ret(p, 1, buffer);
}

}  // namespace builtin
}  // namespace ornqx
