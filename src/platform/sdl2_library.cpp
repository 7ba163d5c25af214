// The table of SDL2 entry points and the loading of the library at the
// first call through it.
#include "platform/sdl2_library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "runtime/exit.h"

namespace ornqx::sdl2 {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

[[noreturn]] void stop(const std::string& why) {
  std::fprintf(stderr, "ornqx: the SDL2 library cannot be loaded: %s\n", why.c_str());
  throw PlayerExit{kExitStatus};
}

// Loads the library once and fills the table with its entry points.
void load() {
  static const bool loaded = [] {
    // Global, so that SDL2_mixer, loaded later, finds this same library.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
      const char* why = dlerror();
      stop(why ? why : kLibrary);
    }
#define ORNQX_SDL2_ENTRY(name)                                                              \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(library, "SDL_" #name)); \
  if (!calls.name) stop(std::string(kLibrary) + " has no SDL_" #name);
    ORNQX_SDL2_CALLS(ORNQX_SDL2_ENTRY)
#undef ORNQX_SDL2_ENTRY
    return true;
  }();
  (void)loaded;
}

// The stand-in for one entry: loads, then calls through the filled table.
template <auto Entry, typename Function = std::remove_reference_t<decltype(calls.*Entry)>>
struct FirstCall;
template <auto Entry, typename Result, typename... Args>
struct FirstCall<Entry, Result (*)(Args...)> {
  static Result call(Args... args) {
    load();
    return (calls.*Entry)(args...);
  }
};

}  // namespace

Calls calls = {
#define ORNQX_SDL2_ENTRY(name) &FirstCall<&Calls::name>::call,
    ORNQX_SDL2_CALLS(ORNQX_SDL2_ENTRY)
#undef ORNQX_SDL2_ENTRY
};

}  // namespace ornqx::sdl2

#endif
