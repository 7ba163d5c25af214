// The scheduler's choice under a storm of changes: processes that write each
// other's status, executed and priority slots (and the depth, coordinates,
// graphic and box the painting reads) with plain stores, kill, wake, create
// and clone processes, and yield with every kind of FRAME. Every pick of the
// heap is compared with a walk over all blocks (the definition of the
// choice), the copies the frame's walks read with the blocks, and a kept
// painting order with one made anew; a single difference fails the test.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "boot_fixture.h"
#include "ornasm.h"
#include "runtime/exit.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

constexpr int kWorkers = 16;

// One operation per worker turn: (worker index, slot or action, value, FRAME percentage).
// Action 96 stores 600 priorities in a row, 97 clones the running worker, 98 kills the worker, 99 starts a new worker with priority `value` in its place.
std::string storm_program(uint32_t seed, int ops) {
  std::mt19937 rng(seed);
  auto pick = [&](std::initializer_list<int> v) { return *(v.begin() + rng() % v.size()); };
  std::ostringstream src;
  src << ".global ids[" << kWorkers << "]\n.global n_ops = " << ops << "\n.global cursor = 0\n.global frames = 0\n";
  src << ".global script[] = ";
  for (int i = 0; i < ops; i++) {
    int who = static_cast<int>(rng() % kWorkers);
    int r = static_cast<int>(rng() % 120), what, value;
    if (r >= 100) {
      what = pick({slot::z, slot::z, slot::coord_type, slot::graph, slot::box_x1});
      value = what == slot::z ? pick({0, 1, 2, -5}) : what == slot::box_x1 ? pick({-1, 3}) : pick({0, 0, 1});
    } else if (r < 35) {
      what = slot::priority, value = static_cast<int>(rng() % 7) - 3;  // small range: many ties
    } else if (r < 60) {
      what = slot::status, value = pick({2, 2, 3, 4});
    } else if (r < 90) {
      what = slot::executed, value = pick({0, 0, 1});
    } else if (r < 91) {
      what = 96, value = 0;
    } else if (r < 93) {
      what = 98, value = 0;
    } else if (r < 96) {
      what = 97, value = 0;
    } else {
      what = 99, value = static_cast<int>(rng() % 7) - 3;
    }
    src << (i ? ", " : "") << who << ", " << what << ", " << value << ", " << pick({100, 100, 50, 0, 200});
  }
  src << "\n.private i\n"
         "    let priority = -100000\n"
         "    let i = 0\n"
         "    while i < " << kWorkers << "\n"
         "        let ids[i] = worker(i % 5)\n"
         "        let i += 1\n"
         "    end\n"
         "    while cursor < n_ops\n"
         "        signal(ids[frames % " << kWorkers << "], 1)\n"
         "        frame\n"
         "        let frames += 1\n"
         "    end\n"
         "    exit(0)\n"
         ".process worker(prio)\n"
         "    .private t, s, v, f, a\n"
         "    let priority = prio\n"
         "    loop\n"
         "        if cursor < n_ops\n"
         "            let t = script[cursor * 4]\n"
         "            let s = script[cursor * 4 + 1]\n"
         "            let v = script[cursor * 4 + 2]\n"
         "            let f = script[cursor * 4 + 3]\n"
         "            let cursor += 1\n"
         "            if s == 98\n"
         "                signal(ids[t], 0)\n"
         "            elif s == 96\n"
         "                let a = 0\n"
         "                while a < 600\n"
         "                    let ids[(t + a) % " << kWorkers << "].priority = a % 7 - 3\n"
         "                    let a += 1\n"
         "                end\n"
         "            elif s == 97\n"
         "                clone @copied\n"
         "@copied:\n"
         "            elif s == 99\n"
         "                let ids[t] = worker(v)\n"
         "            else\n"
         "                let a = ids[t] + s\n"
         "                load_local a\n"
         "                load_local v\n"
         "                store_pop\n"
         "            end\n"
         "            frame f\n"
         "        else\n"
         "            frame\n"
         "        end\n"
         "    end\n"
         ".end\n";
  return src.str();
}

void boot_source(Player& p, const std::string& source) {
  auto r = ornasm::assemble(source, "storm.s");
  std::string all;
  for (const auto& d : r.errors) all += d.text() + "\n";
  ASSERT_TRUE(r.ok()) << all;
  auto bytes = ornasm::image_file_bytes(r.image);
  setenv("ORNQX_VIDEO", "headless", 1);
  setenv("ORNQX_SPLASH", "0", 1);
  p.settings = Settings::from_environment();
  std::string path = testing::write_temp_image(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  p.start.args = {"ornqx", path};
  load_program(p);
  std::remove(path.c_str());
  p.platform = make_platform(p.settings);
  initialise_services(p);
}

// Runs frames until the program exits; returns its status (-1 if it never does).
int run_to_exit(Player& p, int max_frames) {
  try {
    for (int f = 0; f < max_frames && p.vm.live_processes > 0; f++) mainloop(p);
  } catch (const PlayerExit& e) {
    return e.status;
  }
  return -1;
}

TEST(Scheduler, EveryPickEqualsAWalkOfAllBlocks) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    Player p;
    boot_source(p, storm_program(seed, 4000));
    p.sched.check_order = true;
    EXPECT_EQ(run_to_exit(p, 50000), 0) << "seed " << seed;
    EXPECT_EQ(p.sched.order_mismatches, 0u) << "seed " << seed;
    EXPECT_GT(p.sched.turns, 3000u) << "seed " << seed;
  }
}

// The comparison is sharp enough to notice a store the scheduler missed:
// with the write barrier switched off it finds differences.
TEST(Scheduler, TheCheckNoticesAMissedStore) {
  Player p;
  boot_source(p, storm_program(1, 4000));
  p.sched.check_order = true;
  std::fill(p.sched.watched.begin(), p.sched.watched.end(), 0);
  run_to_exit(p, 50000);
  EXPECT_GT(p.sched.order_mismatches, 0u);
}

// A program may point a family link between two blocks: removing the
// process then writes over a slot of the next one (its priority, status or
// depth) without any store of the program, and the scheduler and the
// painting must still see it.
TEST(Scheduler, AStoreThroughACorruptedLinkIsSeen) {
  for (int landed : {slot::priority, slot::status, slot::z}) {
    Player p;
    boot_source(p, R"(
.global gone = 0
.global upper = 0
.global lower = 0
.global landed = 0
    let gone = sleeper()
    let upper = sleeper()
    let lower = sleeper()
    let upper.priority = 5
    let upper.z = 7
    let upper.graph = 1
    let lower.priority = 3
    let lower.z = 3
    let lower.graph = 1
    frame
    ; Removing `gone` stores its older sibling (none: 0) into the
    ; older-sibling slot of its younger one, which now lies where the slot
    ; `landed` of `upper` is.
    let gone.younger_sibling = upper + landed - 23
    signal(gone, 0)
    frame
    frame
    exit(0)
.process sleeper()
    loop
        frame
    end
.end
)");
    const int32_t first_global = global::first_program_global;
    p.vm.mem[first_global + 3] = landed;
    p.sched.check_order = true;
    EXPECT_EQ(run_to_exit(p, 100), 0);
    const int32_t upper = p.vm.mem[first_global + 1];
    EXPECT_EQ(p.vm.mem[upper + landed], 0) << "slot " << landed;  // the store did land there
    EXPECT_EQ(p.sched.order_mismatches, 0u) << "slot " << landed;
  }
}

// A process killed while it waits for a function never takes its saved
// stack back; its removal must free it, or a game that does this often
// fills the table and later callers lose their stacks.
TEST(Scheduler, RemovingAWaitingCallerFreesItsSavedStack) {
  Player p;
  boot_source(p, R"(
.global victim = 0
.global waits = 0
.private n
    loop
        let victim = waiter()
        frame
        let waits += victim.status == 3
        signal(victim, 100)
        frame
        let n += 1
        if n == 50
            exit(waits)
        end
    end
.process waiter()
    .private got
    let got = 5 + forever()
.end
.function forever()
    loop
        frame
    end
.end
)");
  EXPECT_EQ(run_to_exit(p, 1000), 50);  // every victim was waiting when killed
  int used = 0;
  for (const SavedSegment& seg : p.sched.stack) used += seg.used;
  EXPECT_EQ(used, 0);
}

}  // namespace
}  // namespace ornqx
