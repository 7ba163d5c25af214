// The Lua 5.4 baselines that the interpreter's and the programs' benchmarks
// share: the counting loop and a frame of coroutines, each run once per
// iteration of the benchmark's state.
#pragma once

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace ornqx::bench {

// Runs the Lua function that `source` leaves on the stack (given `argument`)
// once per iteration, and reports `items` per iteration.
inline void run_lua(benchmark::State& state, const std::string& setup, const char* function, int64_t argument,
                    int64_t items) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_dostring(L, setup.c_str());
  lua_getglobal(L, function);
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    lua_pushinteger(L, argument);
    lua_call(L, 1, 1);
    benchmark::DoNotOptimize(lua_tointeger(L, -1));
    lua_pop(L, 1);
  }
  lua_close(L);
  state.counters["items"] = static_cast<double>(items);
}

// `s = s + i % 7` for i from 0 to n - 1, with locals and a numeric `for`.
inline void lua_counting_loop(benchmark::State& state, int64_t n) {
  run_lua(state, "function loop(n) local s = 0 for i = 0, n - 1 do s = s + i % 7 end return s end", "loop", n, n);
}

// One frame of k coroutines: each is resumed once and yields, after adding
// 1 to a local of its own when `counting`.
inline void lua_coroutine_frame(benchmark::State& state, int64_t k, bool counting) {
  const std::string body = counting ? "local x = 0 while true do x = x + 1 coroutine.yield() end"
                                    : "while true do coroutine.yield() end";
  run_lua(state,
          "cos = {} for i = 1, " + std::to_string(k) + " do cos[i] = coroutine.create(function() " + body +
              " end) end function frame() local resume = coroutine.resume for i = 1, #cos do resume(cos[i]) end "
              "return 0 end",
          "frame", 0, k);
}

}  // namespace ornqx::bench
