// A settings file on arbitrary text: parsed as TOML and every value read
// into the settings, bindings included. Bad text only ever gives warnings.
#include <cstdint>
#include <string>

#include "platform/settings.h"
#include "platform/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ornqx::Settings s;
  ornqx::read_settings_text(s, std::string(reinterpret_cast<const char*>(data), size), "fuzz.toml");
  s.derive();
  return 0;
}
