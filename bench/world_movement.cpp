// 500 mode 8 processes walking through a level of rooms for 100
// frames: each frame every process advances 6 units (through the advance
// built-in's path) and turns when it meets a wall, then the frame end
// settles every object and copies the results back. The baseline moves the
// same objects by the same steps with the same wall rejection and sliding
// in plain C++, but examines every wall of the world for every step, as a
// mover without the sectors' wall lists must.
//
// The levels have about 50, 200 and 800 rooms; the time per object and
// frame must stay flat as the level grows.
#include "ratios.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mode8/engine.h"
#include "runtime/player.h"
#include "world_text.h"

namespace ornqx {
namespace {

using namespace world;

constexpr int kWalkers = 500, kFrames = 100, kBlockWords = 64, kFirst = 2001;
constexpr int kCell = 128, kStride = 6, kRadius = 16, kHeight = 32, kStep = 32;

// A grid of n x n rooms; floors rise and fall by up to 24 units, and some
// rooms are pillars too high to climb.
bool pillar(int i, int j) { return (i * 5 + j * 3) % 11 == 0; }
int floor_of(int i, int j) { return pillar(i, j) ? 300 : ((i * 7 + j * 3) % 4) * 8; }

// Each room is a square with its corners cut off, so that four rooms leave
// a pillar where they meet: eight walls a room, six of them its own.
std::string level(int n) {
  constexpr int kCorner = 16;
  std::string text = "world name=\"grid\"\n";
  auto at = [](int x, int y) {
    std::string corner(1, ' ');
    corner.append(std::to_string(x)).append(1, ',').append(std::to_string(y));
    return corner;
  };
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int x = i * kCell, y = j * kCell, e = kCell - kCorner;
      text += "sector floor=" + std::to_string(floor_of(i, j)) + " ceiling=512 outline" + at(x + kCorner, y) +
              at(x + e, y) + at(x + kCell, y + kCorner) + at(x + kCell, y + e) + at(x + e, y + kCell) +
              at(x + kCorner, y + kCell) + at(x, y + e) + at(x, y + kCorner) + "\n";
    }
  }
  return text;
}

struct Start {
  int32_t x, y, angle;
};

std::vector<Start> starts(int n) {
  std::mt19937 rng(11);
  std::vector<Start> s;
  while (static_cast<int>(s.size()) < kWalkers) {
    const int i = static_cast<int>(rng() % n), j = static_cast<int>(rng() % n);
    if (pillar(i, j)) continue;
    s.push_back({i * kCell + 30 + static_cast<int32_t>(rng() % 68), j * kCell + 30 + static_cast<int32_t>(rng() % 68),
                 static_cast<int32_t>(rng() % 360000)});
  }
  return s;
}

struct Level {
  Player p;
  std::mt19937 turns{5};
  explicit Level(int n) {
    p.vm.allocate(kFirst + (kWalkers + 2) * kBlockWords + 1000);
    p.vm.process_area_end = static_cast<int32_t>(p.vm.mem_words - 10);
    p.vm.block_words = kBlockWords;
    p.vm.main_block = kFirst;
    p.vm.first_block = kFirst;
    p.vm.last_block = kFirst + (kWalkers - 1) * kBlockWords;
    alloc_screen_buffers(p);
    const std::vector<uint8_t> bytes = mkres::build_world_file(level(n));
    load_world(p, bytes, 0);
    const std::vector<Start> s = starts(n);
    for (int k = 0; k < kWalkers; ++k) {
      int32_t* b = p.vm.mem + block(k);
      b[slot::id] = block(k);
      b[slot::status] = status::alive;
      b[slot::coord_type] = 3;
      b[slot::m8_object] = -1;
      b[slot::x] = s[k].x;
      b[slot::y] = kWorldYFlip - s[k].y;
      b[slot::z] = floor_of(s[k].x / kCell, s[k].y / kCell);
      b[slot::angle] = s[k].angle;
      b[slot::radius] = kRadius;
      b[slot::height] = kHeight;
      b[slot::m8_step] = kStep;
      b[slot::size] = 100;
    }
    mode8_frame_sync(p);
  }
  static int32_t block(int k) { return kFirst + k * kBlockWords; }
  void frames() {
    for (int f = 0; f < kFrames; ++f) {
      for (int k = 0; k < kWalkers; ++k) {
        int32_t* b = p.vm.mem + block(k);
        object_avance(p, block(k), b[slot::angle], kStride);
        if (b[slot::m8_wall] != -1) b[slot::angle] += 90000 + static_cast<int32_t>(turns() % 90000);
      }
      mode8_frame_sync(p);
    }
  }
};

void BM_WorldMovement(benchmark::State& state) {
  Level l(static_cast<int>(state.range(0)));
  for (auto _ : state) l.frames();
  state.counters["sectors"] = l.p.mode8.sectors.count();
  state.counters["walls"] = l.p.mode8.walls.count();
  state.SetItemsProcessed(state.iterations() * kWalkers * kFrames);
}
BENCHMARK(BM_WorldMovement)->Arg(7)->Arg(14)->Arg(28)->ArgName("grid")->Unit(benchmark::kMillisecond);

// The baseline: plain arrays of walls with their boxes, directions and
// whether they stop an object, and objects with positions; the same step,
// rejection by box and distance, and sliding, over every wall.
struct PlainWall {
  double x1, y1, x2, y2, lo_x, lo_y, hi_x, hi_y, c, s, length;
  bool solid;
};
struct PlainObject {
  double x, y;
  int32_t angle;
};

void BM_EveryWallMover(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Level l(n);
  std::vector<PlainWall> walls;
  const Mode8& m = l.p.mode8;
  for (int i = 0; i < m.walls.count(); ++i) {
    const Wall& w = m.walls[i];
    PlainWall pw;
    pw.x1 = w.p1->x / 65536.0, pw.y1 = w.p1->y / 65536.0, pw.x2 = w.p2->x / 65536.0, pw.y2 = w.p2->y / 65536.0;
    pw.lo_x = std::min(pw.x1, pw.x2), pw.hi_x = std::max(pw.x1, pw.x2);
    pw.lo_y = std::min(pw.y1, pw.y2), pw.hi_y = std::max(pw.y1, pw.y2);
    pw.length = std::hypot(pw.x2 - pw.x1, pw.y2 - pw.y1);
    pw.c = (pw.x2 - pw.x1) / pw.length, pw.s = (pw.y2 - pw.y1) / pw.length;
    pw.solid = !w.back || std::abs(w.back->floor - w.front->floor) > to_fixed(kStep);
    walls.push_back(pw);
  }
  std::vector<PlainObject> objects;
  for (const Start& s : starts(n)) objects.push_back({double(s.x), double(s.y), s.angle});
  std::mt19937 turns(5);
  const double margin = kRadius + 16.0, near = kRadius + 8.0, clear = kRadius + 10.0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      for (PlainObject& o : objects) {
        const double a = o.angle * (M_PI / 180000.0);
        o.x += kStride * std::cos(a);
        o.y += kStride * std::sin(a);
        bool hit = false;
        for (const PlainWall& w : walls) {
          if (o.x < w.lo_x - margin || o.x > w.hi_x + margin || o.y < w.lo_y - margin || o.y > w.hi_y + margin)
            continue;
          const double rx = o.x - w.x1, ry = o.y - w.y1;
          const double h = w.c * rx + w.s * ry, k = w.c * ry - w.s * rx;
          if (std::abs(k) >= near || !w.solid || h < 0 || h > w.length) continue;
          const double side = k < 0 ? -clear : clear;
          o.x = w.x1 + h * w.c - side * w.s;
          o.y = w.y1 + h * w.s + side * w.c;
          hit = true;
        }
        if (hit) o.angle += 90000 + static_cast<int32_t>(turns() % 90000);
      }
      benchmark::DoNotOptimize(objects.data());
    }
  }
  state.counters["walls"] = static_cast<double>(walls.size());
  state.SetItemsProcessed(state.iterations() * kWalkers * kFrames);
}
BENCHMARK(BM_EveryWallMover)->Arg(7)->Arg(14)->Arg(28)->ArgName("grid")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ornqx

// Movement through the sectors' own walls at most a quarter of the
// every-wall mover's time at about 200 rooms, and flat per object from 49
// to 784 rooms.
ORNQX_BENCH_MAIN({"BM_WorldMovement/grid:14", "BM_EveryWallMover/grid:14", 0.25},
                 {"BM_WorldMovement/grid:28", "BM_WorldMovement/grid:7", 1.5})
