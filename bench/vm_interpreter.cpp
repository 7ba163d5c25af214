// The interpreter and the scheduler, each beside its baselines:
//  - the loop `s = s + i % 7` for i up to N, as bytecode, beside a minimal
//    computed-goto stack interpreter running the same instruction mix and
//    beside Lua 5.4 running the same loop;
//  - a frame of K processes that each run one FRAME, beside Lua resuming K
//    coroutines that each yield once.

#include "../tests/unit/boot_fixture.h"
#include "lua_baselines.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "ratios.h"

namespace {

using namespace ornqx;

constexpr int32_t kLoopN = 1000000;

// The loop as the structured layer emits `while i < N ... end` with
// `let s = s + i % 7` and `let i = i + 1`: the test at the bottom (one jump
// into it at the start), and `x = x + e` as an add_assign on x. Thirteen
// instructions an iteration.
constexpr int kInstructionsPerIteration = 13;

testing::ImageSpec loop_image() {
  testing::ImageSpec s;
  const int32_t C = testing::kCodeStart;
  const int32_t START = C + 2, BODY = C + 4, TEST = C + 17, END = C + 24;
  s.code = {32, 0,
            23, TEST,
            // BODY: s += i % 7
            1, 0 /*&s*/, 65, 0 /*i*/, 1, 7, 16, 42, 28,
            // i += 1
            1, 0 /*&i*/, 38, 28,
            // TEST: if !(i >= N) goto BODY
            65, 0 /*i*/, 1, kLoopN, 11, 24, BODY,
            // END: frame; i = 0; s = 0; goto START
            29, 1, 0 /*&i*/, 75, 0, 1, 0 /*&s*/, 75, 0, 23, START};
  (void)END;
  s.globals = {0, 0};
  int32_t i = testing::globals_start(s), sv = i + 1;
  for (int k : {7, 14, 18, 26}) s.code[k] = i;
  for (int k : {5, 30}) s.code[k] = sv;
  return s;
}

void BM_InterpreterLoop(benchmark::State& state) {
  Player p;
  testing::boot(p, loop_image());
  mainloop(p);  // the first frame runs the loop once
  for (auto _ : state) mainloop(p);
  state.counters["items"] = kLoopN;
  state.counters["ns_per_instruction"] = benchmark::Counter(
      static_cast<double>(kLoopN) * kInstructionsPerIteration * state.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond);

// The reference: the smallest computed-goto stack interpreter running the
// same 16-instruction iteration over a plain word array.
enum Ref : int32_t { r_load, r_push, r_ge, r_jf, r_rem, r_add_assign, r_pre_inc, r_pop, r_jump, r_halt };

int32_t reference_run(const int32_t* code, int32_t* g) {
  static const void* labels[] = {&&load, &&push, &&ge, &&jf, &&rem, &&add_assign, &&pre_inc, &&pop, &&jump, &&halt};
  int32_t stack[64];
  int sp = 0, ip = 0;
#define NEXT goto* labels[code[ip++]]
  NEXT;
load:
  stack[++sp] = g[code[ip++]];
  NEXT;
push:
  stack[++sp] = code[ip++];
  NEXT;
ge:
  stack[sp - 1] = stack[sp - 1] >= stack[sp];
  sp--;
  NEXT;
jf: {
  int32_t t = code[ip++];
  if (!(stack[sp--] & 1)) ip = t;
  NEXT;
}
rem:
  stack[sp - 1] = stack[sp] ? stack[sp - 1] % stack[sp] : 0;
  sp--;
  NEXT;
add_assign:
  stack[sp - 1] = g[stack[sp - 1]] += stack[sp];
  sp--;
  NEXT;
pre_inc:
  stack[sp] = ++g[stack[sp]];
  NEXT;
pop:
  sp--;
  NEXT;
jump:
  ip = code[ip];
  NEXT;
halt:
#undef NEXT
  return g[1];
}

void BM_ReferenceInterpreterLoop(benchmark::State& state) {
  // The same thirteen-instruction iteration: jump to the test, body, test at the bottom.
  const int32_t code[] = {r_jump, 15,
                          r_push, 1, r_load, 0, r_push, 7, r_rem, r_add_assign, r_pop,
                          r_push, 0, r_pre_inc, r_pop,
                          r_load, 0, r_push, kLoopN, r_ge, r_jf, 2,
                          r_halt};
  for (auto _ : state) {
    int32_t g[2] = {0, 0};
    benchmark::DoNotOptimize(reference_run(code, g));
  }
  state.counters["items"] = kLoopN;
  state.counters["ns_per_instruction"] = benchmark::Counter(
      static_cast<double>(kLoopN) * kInstructionsPerIteration * state.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceInterpreterLoop)->Unit(benchmark::kMillisecond);

void BM_LuaLoop(benchmark::State& state) { bench::lua_counting_loop(state, kLoopN); }
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);

// A program that creates K processes of type 1, each looping on FRAME; the
// main process also loops on FRAME. One benchmark iteration is one frame.
testing::ImageSpec processes_image(int32_t k) {
  testing::ImageSpec s;
  const int32_t C = testing::kCodeStart;
  const int32_t L = C + 2, D = C + 18, CHILD = C + 21;
  s.code = {32, 0,
            // L: if !(count < K) goto D
            65, 0 /*count*/, 1, k, 9, 24, D,
            26, CHILD, 28,   // call_process CHILD; pop
            1, 0 /*&count*/, 38, 28,
            23, L,
            // D: frame; goto D
            29, 23, D,
            // CHILD: process_type 1; param_count 0; E: frame; goto E
            32, 1, 30, 0, 29, 23, CHILD + 4};
  s.globals = {0};
  s.max_processes = k + 10;
  int32_t count = testing::globals_start(s);
  s.code[3] = count;
  s.code[13] = count;
  return s;
}

void BM_SchedulerFrame(benchmark::State& state) {
  int32_t k = static_cast<int32_t>(state.range(0));
  Player p;
  testing::boot(p, processes_image(k));
  mainloop(p);  // creates the processes
  mainloop(p);
  for (auto _ : state) mainloop(p);
  state.counters["items"] = k;
}
BENCHMARK(BM_SchedulerFrame)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_LuaCoroutines(benchmark::State& state) { bench::lua_coroutine_frame(state, state.range(0), false); }
BENCHMARK(BM_LuaCoroutines)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

ORNQX_BENCH_MAIN({"BM_InterpreterLoop", "BM_LuaLoop", 0.8},
                 {"BM_SchedulerFrame/50000", "BM_SchedulerFrame/1000", 1.2},
                 {"BM_SchedulerFrame/100", "BM_LuaCoroutines/100", 0.6},
                 {"BM_SchedulerFrame/1000", "BM_LuaCoroutines/1000", 0.6},
                 {"BM_SchedulerFrame/10000", "BM_LuaCoroutines/10000", 0.6},
                 {"BM_SchedulerFrame/50000", "BM_LuaCoroutines/50000", 0.6})
