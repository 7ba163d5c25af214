// The browser player has no terminal for the debugger's console.
#include <cstdio>

#include "runtime/debug_hooks.h"

namespace ornqx {

void open_debugger(Player&) { std::fprintf(stderr, "ornqx: the browser player has no debugger\n"); }

}  // namespace ornqx
