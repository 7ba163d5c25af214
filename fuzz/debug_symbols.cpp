// The symbols file on arbitrary text: parsed, and every lookup the
// debugger makes run over what was read. A bad file is refused, never read
// past its end or trusted for an index.
#include <cstdint>
#include <string>
#include <string_view>

#include "debug/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ornqx::SymbolTable table;
  std::string error;
  if (!ornqx::parse_symbols(text, table, error)) {
    if (error.empty() || !table.empty()) __builtin_trap();  // a refusal says why and keeps nothing
    return 0;
  }
  for (int64_t a : {int64_t{-1}, int64_t{0}, int64_t{1597}, int64_t{1} << 31}) {
    table.code_before(a);
    table.data_holding(a);
    if (const auto* l = table.line_of(a)) (void)table.sources.at(l->source);
  }
  for (const auto& n : table.code) {
    table.find(n.name);
    table.process_of_type(n.type);
    table.data_holding(n.address);
  }
  return 0;
}
