// Programs built with ornasm, run by the player headless under the virtual
// clock frame after frame, so that the figures are the ones a user sees;
// each beside a baseline doing the same work in plain C++ or Lua 5.4:
//  - the loop `s = s + i % 7` (one million iterations a frame) beside Lua's
//    numeric `for` with locals;
//  - N processes each adding 1 to a local and waiting a frame, beside Lua
//    resuming N coroutines that each add 1 and yield;
//  - 1000 sprites moving over a background at 640 x 480 and 320 x 200,
//    plain beside an SDL program that restores the background under each
//    sprite and blits them with a colour key, and at size 150 turning
//    every frame beside a plain inverse-mapping loop (16.16 steps per
//    pixel, colour-key select) with the same restore;
//  - the start-up of the player on the smallest image, to its first frame
//    and exit, in milliseconds.
#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lua_baselines.h"
#include "ratios.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "runtime/startup.h"

extern char** environ;

namespace ornqx {
namespace {

constexpr int32_t kFirstGlobal = 1597;
constexpr int32_t kLoopN = 1000000, kSprites = 1000, kDisc = 32;

std::string program(const char* name) { return std::string(ORNQX_BENCH_PROGRAMS) + "/" + name + ".img"; }

// A player started on one of the programs, its first program globals set
// (in declaration order) before the first frame.
struct Run {
  std::unique_ptr<Player> owner = std::make_unique<Player>();
  Player& p = *owner;
  Run(const char* name, std::vector<int32_t> globals) {
    setenv("ORNQX_VIDEO", "headless", 1);
    setenv("ORNQX_CLOCK", "virtual", 1);
    setenv("ORNQX_SPLASH", "0", 1);
    setenv("ORNQX_AUDIO", "none", 1);
    p.settings = Settings::from_environment();
    p.start.args = {"ornqx", program(name)};
    load_program(p);
    p.platform = make_platform(p.settings);
    initialise_services(p);
    for (size_t k = 0; k < globals.size(); ++k) p.vm.mem[kFirstGlobal + k] = globals[k];
  }
};

void BM_ProgramLoop(benchmark::State& state) {
  Run r("loop", {});
  mainloop(r.p);
  for (auto _ : state) mainloop(r.p);
  state.counters["items"] = kLoopN;
}
BENCHMARK(BM_ProgramLoop)->Unit(benchmark::kMillisecond);

void BM_LuaNumericFor(benchmark::State& state) { bench::lua_counting_loop(state, kLoopN); }
BENCHMARK(BM_LuaNumericFor)->Unit(benchmark::kMillisecond);

void BM_ProgramProcesses(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Run r("processes", {n});
  mainloop(r.p);  // creates them
  mainloop(r.p);
  for (auto _ : state) mainloop(r.p);
  state.counters["items"] = n;
}
BENCHMARK(BM_ProgramProcesses)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_LuaCoroutines(benchmark::State& state) { bench::lua_coroutine_frame(state, state.range(0), true); }
BENCHMARK(BM_LuaCoroutines)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Sprites: range(0) the screen width (640 or 320), range(1) 1 for size 150
// and turning.
struct ScreenSize {
  int32_t w, h, mode;
};
ScreenSize screen_size(int64_t width) { return width == 320 ? ScreenSize{320, 200, 320200} : ScreenSize{640, 480, 640480}; }

void BM_ProgramSprites(benchmark::State& state) {
  const ScreenSize s = screen_size(state.range(0));
  Run r("sprites", {kSprites, static_cast<int32_t>(state.range(1)), s.mode, s.w, s.h});
  for (int k = 0; k < 3; ++k) mainloop(r.p);
  for (auto _ : state) mainloop(r.p);
  state.counters["items"] = kSprites;
}
BENCHMARK(BM_ProgramSprites)->ArgsProduct({{640, 320}, {0, 1}})->ArgNames({"width", "transformed"});

// The sprites' motion as the program moves them.
struct Mover {
  int32_t x, y, dx, dy;
  void step(const ScreenSize& s) {
    x += dx;
    if (x < 0 || x >= s.w) dx = -dx, x += dx * 2;
    y += dy;
    if (y < 0 || y >= s.h) dy = -dy, y += dy * 2;
  }
};
std::vector<Mover> movers(const ScreenSize& s) {
  std::vector<Mover> v;
  for (int32_t k = 0; k < kSprites; ++k) v.push_back({k * 37 % s.w, k * 91 % s.h, k % 5 + 1, k % 3 + 1});
  return v;
}
std::vector<uint8_t> disc_pixels() {
  std::vector<uint8_t> px(kDisc * kDisc, 0);
  for (int y = 0; y < kDisc; ++y)
    for (int x = 0; x < kDisc; ++x)
      if ((2 * x - 31) * (2 * x - 31) + (2 * y - 31) * (2 * y - 31) <= 1024)
        px[y * kDisc + x] = static_cast<uint8_t>(1 + (x * 7 + y * 13) % 254);
  return px;
}

void BM_SdlRestoreAndBlit(benchmark::State& state) {
  const ScreenSize s = screen_size(state.range(0));
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* disc = SDL_CreateRGBSurfaceWithFormat(0, kDisc, kDisc, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetSurfacePalette(back, screen->format->palette);
  SDL_SetSurfacePalette(disc, screen->format->palette);
  SDL_FillRect(back, nullptr, 3);
  const auto px = disc_pixels();
  for (int y = 0; y < kDisc; ++y) std::copy_n(px.data() + y * kDisc, kDisc, static_cast<uint8_t*>(disc->pixels) + y * disc->pitch);
  SDL_SetColorKey(disc, SDL_TRUE, 0);
  SDL_SetSurfaceRLE(disc, 1);
  SDL_BlitSurface(back, nullptr, screen, nullptr);
  auto mv = movers(s);
  std::vector<SDL_Rect> drawn(kSprites);
  for (auto _ : state) {
    for (SDL_Rect& d : drawn) {
      SDL_Rect box = d;
      SDL_BlitSurface(back, &box, screen, &box);
    }
    for (int k = 0; k < kSprites; ++k) {
      mv[k].step(s);
      SDL_Rect to{mv[k].x - kDisc / 2, mv[k].y - kDisc / 2, kDisc, kDisc};
      SDL_BlitSurface(disc, nullptr, screen, &to);
      drawn[k] = to;  // clipped by the blit
    }
    benchmark::ClobberMemory();
  }
  state.counters["items"] = kSprites;
  SDL_FreeSurface(disc);
  SDL_FreeSurface(back);
  SDL_FreeSurface(screen);
}
BENCHMARK(BM_SdlRestoreAndBlit)->Arg(640)->Arg(320)->ArgName("width");

// One sprite at size 150 turned by `angle` thousandths of a degree: every
// pixel of the box around it mapped back into the graphic by 16.16 steps.
struct Box {
  int32_t x0, y0, x1, y1;
};
Box inverse_map(uint8_t* screen, const ScreenSize& s, const uint8_t* px, int32_t x, int32_t y, int32_t angle) {
  const double a = angle / 57295.77951, scale = 1.5;
  const double c = std::cos(a) / scale, sn = std::sin(a) / scale;
  const int32_t reach = static_cast<int32_t>(std::ceil(kDisc * scale * 0.7072));
  const Box b{std::max(x - reach, 0), std::max(y - reach, 0), std::min(x + reach, s.w - 1), std::min(y + reach, s.h - 1)};
  const auto fix = [](double v) { return static_cast<int32_t>(std::lround(v * 65536)); };
  const int32_t dux = fix(c), dvx = fix(-sn), duy = fix(sn), dvy = fix(c);
  int32_t ur = fix(kDisc / 2.0 + (b.x0 - x) * c + (b.y0 - y) * sn);
  int32_t vr = fix(kDisc / 2.0 - (b.x0 - x) * sn + (b.y0 - y) * c);
  for (int32_t row = b.y0; row <= b.y1; ++row, ur += duy, vr += dvy) {
    uint8_t* d = screen + static_cast<size_t>(row) * s.w;
    int32_t u = ur, v = vr;
    for (int32_t col = b.x0; col <= b.x1; ++col, u += dux, v += dvx) {
      const uint32_t iu = static_cast<uint32_t>(u >> 16), iv = static_cast<uint32_t>(v >> 16);
      if (iu < kDisc && iv < kDisc) {
        const uint8_t p = px[iv * kDisc + iu];
        if (p) d[col] = p;
      }
    }
  }
  return b;
}

void BM_PlainInverseMapSprites(benchmark::State& state) {
  const ScreenSize s = screen_size(state.range(0));
  std::vector<uint8_t> screen(static_cast<size_t>(s.w) * s.h, 3), back(screen);
  const auto px = disc_pixels();
  auto mv = movers(s);
  std::vector<Box> drawn(kSprites, Box{0, 0, -1, -1});
  int32_t angle = 0;
  for (auto _ : state) {
    for (const Box& b : drawn)
      for (int32_t row = b.y0; row <= b.y1; ++row)
        std::copy_n(back.data() + row * s.w + b.x0, b.x1 - b.x0 + 1, screen.data() + row * s.w + b.x0);
    angle += 5000;
    for (int k = 0; k < kSprites; ++k) {
      mv[k].step(s);
      drawn[k] = inverse_map(screen.data(), s, px.data(), mv[k].x, mv[k].y, angle);
    }
    benchmark::ClobberMemory();
  }
  state.counters["items"] = kSprites;
}
BENCHMARK(BM_PlainInverseMapSprites)->Arg(640)->Arg(320)->ArgName("width");

// The player from its start to its end on the smallest image, in wall time.
void BM_StartUp(benchmark::State& state) {
  const std::string image = program("startup");
  char* argv[] = {const_cast<char*>(ORNQX_PLAYER), const_cast<char*>(image.c_str()), nullptr};
  setenv("ORNQX_VIDEO", "headless", 1);
  setenv("ORNQX_AUDIO", "none", 1);
  setenv("ORNQX_SPLASH", "0", 1);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, ORNQX_PLAYER, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("the player does not start");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the player did not end well");
      break;
    }
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ornqx

ORNQX_BENCH_MAIN({"BM_ProgramLoop", "BM_LuaNumericFor", 1.0},
                 {"BM_ProgramProcesses/50000", "BM_ProgramProcesses/1000", 1.2},
                 {"BM_ProgramProcesses/100", "BM_LuaCoroutines/100", 0.6},
                 {"BM_ProgramProcesses/1000", "BM_LuaCoroutines/1000", 0.6},
                 {"BM_ProgramProcesses/10000", "BM_LuaCoroutines/10000", 0.6},
                 {"BM_ProgramProcesses/50000", "BM_LuaCoroutines/50000", 0.6},
                 {"BM_ProgramSprites/width:640/transformed:0", "BM_SdlRestoreAndBlit/width:640", 0.8},
                 {"BM_ProgramSprites/width:320/transformed:0", "BM_SdlRestoreAndBlit/width:320", 0.8},
                 {"BM_ProgramSprites/width:640/transformed:1", "BM_PlainInverseMapSprites/width:640", 1.0},
                 {"BM_ProgramSprites/width:320/transformed:1", "BM_PlainInverseMapSprites/width:320", 1.0},
                 {"BM_StartUp/real_time", nullptr, 10.0})
