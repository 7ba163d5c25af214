// Objects of mode 8 processes: entering and leaving the world, moving with
// wall collision, sliding, steps and portals, the errors of objects outside
// every sector, and the built-ins that edit the world and its views.
#include <gtest/gtest.h>

#include <cstdlib>

#include "world_fixture.h"

namespace ornqx::test {
namespace {

using namespace world;

// Adds nothing to WorldFixture; it only gives these tests a suite of their own. gtest builds a
// fresh fixture for each TEST_F, so a test has to load its own world and place its own processes.
class WorldObjects : public WorldFixture {};

// Angles are in thousandths of a degree, counted from east towards north, and moving north raises
// the world's y: a walk of 40 at kNorth from y 64 ends at 104.
constexpr int32_t kEast = 0, kNorth = 90000, kWest = 180000;

TEST_F(WorldObjects, AProcessGetsAnObjectAtTheFrameEndAndLosesItWhenItLeaves) {
  load(kTwoRooms);
  walker(1, 100, 100);
  EXPECT_EQ(frame(), 0);
  // An ASSERT, because the next line dereferences the object; an EXPECT would carry on into a null
  // pointer.
  ASSERT_NE(object(1), nullptr);
  EXPECT_EQ(object(1)->sector, &p.mode8.sectors[0]);
  EXPECT_EQ(slot_of(1, slot::m8_sector), 0);
  EXPECT_EQ(slot_of(1, slot::m8_wall), -1);
  // Coordinate type 0 is the screen. The change takes effect at the next frame end, which must
  // clear the process's index, the object array and the sector's list together.
  slot_of(1, slot::coord_type) = 0;
  frame();
  EXPECT_EQ(slot_of(1, slot::m8_object), -1);
  EXPECT_EQ(p.mode8.objects.count(), 0);
  EXPECT_EQ(p.mode8.sectors[0].objects, nullptr);
}

TEST_F(WorldObjects, RemovingAnObjectHandsItsIndexToTheLastOne) {
  load(kTwoRooms);
  walker(1, 50, 50);
  walker(2, 60, 60);
  walker(3, 300, 70);
  frame();
  ASSERT_EQ(slot_of(3, slot::m8_object), 2);
  // Objects stay packed: with index 0 freed, the object at index 2 moves into it, and process 3's
  // slot has to follow. Process 2 keeps index 1.
  mode8_destroy_object(p, slot_of(1, slot::m8_object));
  // Cleared by hand so that process 1 no longer names index 0, which now belongs to process 3.
  slot_of(1, slot::m8_object) = -1;
  EXPECT_EQ(slot_of(3, slot::m8_object), 0);
  EXPECT_EQ(object(3)->process, block(3));
  EXPECT_EQ(object(2)->process, block(2));
  // Each object has one point, stored after the world's own, so two remaining objects leave two
  // extra points.
  EXPECT_EQ(p.mode8.points.count(), p.mode8.world_points + 2);
}

TEST_F(WorldObjects, AnObjectOutsideEverySectorIsRefusedOrKilled) {
  load(kTwoRooms);
  // Made outside: a screen process again, killed, error after the frame.
  walker(1, 900, 100);
  EXPECT_EQ(frame(), error::object_outside_world);
  EXPECT_EQ(slot_of(1, slot::m8_object), -1);
  EXPECT_EQ(slot_of(1, slot::coord_type), 0);
  EXPECT_EQ(slot_of(1, slot::status), status::killed);
  // Moved by its program into solid space: killed at the frame end.
  walker(2, 100, 100);
  EXPECT_EQ(frame(), 0);
  // Writing the slot skips the wall collision that advance applies, so the object lands outside
  // instead of stopping at a wall.
  slot_of(2, slot::x) = 2000;
  EXPECT_EQ(frame(), error::object_outside_world);
  EXPECT_EQ(slot_of(2, slot::m8_object), -1);
  EXPECT_EQ(slot_of(2, slot::status), status::killed);
  EXPECT_EQ(p.mode8.objects.count(), 0);
}

TEST_F(WorldObjects, OfTheErrorsOfAFrameTheLastOneRecordedIsRaised) {
  load(kTwoRooms);
  // Processes are taken in block order: one shows a graphic the world's
  // file lacks (176), the other stands outside every sector (156).
  struct Case {
    // Block numbers, tried in both orders. With {1, 2} the missing graphic is recorded first and
    // the outside error replaces it; with {2, 1} it is the other way round.
    int missing_graphic, outside;
    int32_t raised;
  } cases[] = {{1, 2, error::object_outside_world}, {2, 1, error::texture_not_found}};
  for (const Case& c : cases) {
    walker(c.missing_graphic, 100, 100);
    slot_of(c.missing_graphic, slot::graph) = 77;
    walker(c.outside, 2000, 100);
    EXPECT_EQ(frame(), c.raised);
    // Takes the process with the missing graphic back out of the world, since the next case uses
    // both blocks again with their roles swapped.
    slot_of(c.missing_graphic, slot::coord_type) = 0;
    frame();
  }
}

struct Walk {
  const char* what;
  int32_t x, y, angle, distance;
  int32_t end_x, end_y;
  int32_t wall;  // m8_wall after the move, -1 none
};

// One room 0..256 square; radius 16, so a wall stops the centre 26 away.
TEST_F(WorldObjects, WallsStopAndObjectsSlideAlongThem) {
  load(R"(
sector room floor=0 ceiling=1000 outline 0,0 0,256 256,256 256,0
)");
  // Walls are numbered in outline order: 0 west, 1 north, 2 east, 3 south. A slide loses only the
  // part of the move that goes into the wall: 200 at 30 degrees from 100,100 would reach about
  // 273,200, so x stops at 256 - 26 = 230 while y still gets to 200.
  const Walk walks[] = {
      {"into the east wall", 128, 128, kEast, 200, 230, 128, 2},
      {"into the west wall", 128, 128, kWest, 300, 26, 128, 0},
      {"into the north wall", 128, 128, kNorth, 500, 128, 230, 1},
      {"short of the wall", 128, 128, kEast, 50, 178, 128, -1},
      {"sliding north along the east wall", 100, 100, 30000, 200, 230, 200, 2},
      {"sliding east along the north wall", 100, 100, 60000, 200, 200, 230, 1},
      {"sliding along the west wall", 100, 100, 150000, 200, 26, 200, 0},
      {"into the north east corner", 128, 128, 45000, 400, 230, 230, -2},
  };
  for (const Walk& w : walks) {
    walker(1, w.x, w.y);
    // The index, the object array and the sector's list all refer to the same object, so they are
    // reset together; the next frame then makes a new object at this case's starting point.
    slot_of(1, slot::m8_object) = -1;
    p.mode8.objects.clear();
    p.mode8.sectors[0].objects = nullptr;
    frame();
    advance(1, w.angle, w.distance);
    EXPECT_NEAR(wx(1), w.end_x, 1) << w.what;
    EXPECT_NEAR(wy(1), w.end_y, 1) << w.what;
    // An expected wall of -2 means the wall is not checked: in the corner both the north and the
    // east wall hold the object.
    if (w.wall != -2) {
      EXPECT_EQ(slot_of(1, slot::m8_wall), w.wall) << w.what;
    }
    EXPECT_EQ(slot_of(1, slot::m8_next_sector), -1) << w.what;  // one-sided walls
  }
}

// A west room, and an east room whose floor is `east_floor`.
std::string step_rooms(int east_floor) {
  // Both outlines contain the edge at x = 256, and that makes it a two-sided wall between sectors
  // 0 and 1 which an object can cross.
  return "sector west floor=0 ceiling=200 outline 0,0 0,256 256,256 256,0\n"
         "sector east floor=" + std::to_string(east_floor) +
         " ceiling=200 outline 256,0 256,256 512,256 512,0\n";
}

TEST_F(WorldObjects, StepsAreClimbedUpToTheObjectsStep) {
  struct Case {
    // The limit is inclusive: a floor of 24 is climbed with a step of 32 or of exactly 24, but not
    // with 0, and a floor of 40 is too high for 32. A level floor needs no step at all.
    int32_t east_floor, step;
    bool crosses;
  } cases[] = {{24, 32, true}, {24, 0, false}, {24, 24, true}, {40, 32, false}, {0, 0, true}};
  for (const Case& c : cases) {
    load(step_rooms(c.east_floor));
    walker(1, 200, 128, 0, 16, 32, c.step);
    frame();
    // Unhindered, the move ends at 200 + 150 = 350 in the east room; blocked, it stops at 256 - 26
    // = 230.
    advance(1, kEast, 150);
    frame();
    const std::string what = "floor " + std::to_string(c.east_floor) + " step " + std::to_string(c.step);
    if (c.crosses) {
      EXPECT_EQ(slot_of(1, slot::m8_sector), 1) << what;
      EXPECT_EQ(wx(1), 350) << what;
      EXPECT_EQ(slot_of(1, slot::z), c.east_floor) << what;
    } else {
      EXPECT_EQ(slot_of(1, slot::m8_sector), 0) << what;
      EXPECT_EQ(wx(1), 230) << what;
      EXPECT_EQ(slot_of(1, slot::m8_wall), 2) << what;  // the shared wall
      // A blocked two-sided wall also reports the sector behind it, where a one-sided wall gives
      // -1.
      EXPECT_EQ(slot_of(1, slot::m8_next_sector), 1) << what;
    }
  }
}

TEST_F(WorldObjects, OffALedgeTheProgramsFallEndsOnTheLowerFloor) {
  load(R"(
sector ledge floor=64 ceiling=300 outline 0,0 0,256 256,256 256,0
sector pit floor=0 ceiling=300 outline 256,0 256,256 512,256 512,0
)");
  walker(1, 200, 128, 64);
  frame();
  advance(1, kEast, 150);
  frame();
  EXPECT_EQ(slot_of(1, slot::m8_sector), 1);
  EXPECT_EQ(slot_of(1, slot::z), 64);  // nothing pulls it down but its program
  struct Fall {
    // The frame end only lifts an object that is below its floor: 40 stays 40, while -100 is
    // raised to the pit's floor at 0.
    int32_t z_set, z_after;
  } falls[] = {{40, 40}, {-100, 0}, {0, 0}};
  for (const Fall& f : falls) {
    slot_of(1, slot::z) = f.z_set;
    frame();
    EXPECT_EQ(slot_of(1, slot::z), f.z_after) << f.z_set;
  }
  // The ledge is too high to climb back: the object slides along its edge.
  advance(1, kWest, 150);
  frame();
  EXPECT_EQ(slot_of(1, slot::m8_sector), 1);
  // The full move would end at 350 - 150 = 200, inside the ledge; the object is held at the usual
  // 26 from the edge, now on its east side.
  EXPECT_EQ(wx(1), 256 + 26);
  EXPECT_EQ(slot_of(1, slot::m8_next_sector), 0);
}

TEST_F(WorldObjects, ObjectsPassPortalsAndEachOther) {
  load(kTwoRooms);
  walker(1, 100, 128);
  walker(2, 400, 128);
  frame();
  // Process 1 moves first and ends at 400, exactly where process 2 still stands, so objects must
  // not block each other even when they overlap.
  advance(1, kEast, 300);
  advance(2, kWest, 300);
  frame();
  EXPECT_EQ(wx(1), 400);
  EXPECT_EQ(wx(2), 100);
  EXPECT_EQ(slot_of(1, slot::m8_sector), 1);
  EXPECT_EQ(slot_of(2, slot::m8_sector), 0);
  EXPECT_EQ(object(1)->sector, &p.mode8.sectors[1]);
  // Crossing a portal does not count as touching a wall.
  EXPECT_EQ(slot_of(1, slot::m8_wall), -1);
  // Two objects at the same spot both stay there.
  walker(3, 128, 64);
  walker(4, 128, 64);
  frame();
  advance(3, kNorth, 40);
  advance(4, kNorth, 40);
  // Read with no frame in between: advance itself updates the position.
  EXPECT_EQ(wy(3), 104);
  EXPECT_EQ(wy(4), 104);
}

TEST_F(WorldObjects, AOneSidedWallStopsEvenInATallRoom) {
  load(R"(
sector room floor=0 ceiling=30000 outline 0,0 0,256 256,256 256,0
)");
  // A step of 4095 and a very high ceiling rule out height as the obstacle. Only the lack of a
  // sector behind the wall stops the move, at 256 - 26 = 230.
  walker(1, 128, 128, 0, 16, 32, 4095);
  frame();
  advance(1, kEast, 1000);
  EXPECT_EQ(wx(1), 230);
  EXPECT_EQ(frame(), 0);
  EXPECT_NE(object(1), nullptr);
}

TEST_F(WorldObjects, ALongMoveTravelsItsWholeDistance) {
  load(R"(
sector hall floor=0 ceiling=200 outline 0,0 0,64 5000,64 5000,0
)");
  // A move done in fixed pieces that lost its remainder would show up here as an end short of 40 +
  // d. The hall leaves room for the longest, 40 + 3333 = 3373, and at y 32 the side walls are more
  // than 26 away.
  for (int32_t d : {7, 8, 9, 17, 1001, 3333}) {
    walker(1, 40, 32);
    p.mode8.objects.clear();
    p.mode8.sectors[0].objects = nullptr;
    frame();
    advance(1, kEast, d);
    EXPECT_EQ(wx(1), 40 + d) << d;
  }
}

TEST_F(WorldObjects, ResolutionConvertsBothWays) {
  load(R"(
sector big floor=0 ceiling=200 outline 0,0 0,1000 1000,1000 1000,0
)");
  walker(1, 0, 0);
  slot_of(1, slot::resolution) = 10;
  slot_of(1, slot::x) = 1234;
  // The program's y runs opposite to the world's and is flipped about kWorldYFlip. The extra 7 is
  // 0.7 of a world unit, which whole-unit conversion would lose.
  slot_of(1, slot::y) = (kWorldYFlip - 500) * 10 + 7;
  slot_of(1, slot::z) = 55;
  // Several frames, because a conversion that wrote rounded values back would make a resting
  // process drift a little each time.
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(slot_of(1, slot::x), 1234);
    EXPECT_EQ(slot_of(1, slot::y), (kWorldYFlip - 500) * 10 + 7);
    EXPECT_EQ(slot_of(1, slot::z), 55);
  }
  // The division keeps 8 fraction bits and the last factor makes them 16: 315904 / 10 = 31590,
  // times 256 is 8087040, about 123.398 world units.
  EXPECT_EQ(object(1)->point->x, ((1234 * 256) / 10) * 256);
  // A move of 100 program units is 10 world units; the way back to the
  // program's units truncates (123.4 + 10 world units are 1333.98).
  advance(1, kEast, 100);
  EXPECT_EQ(slot_of(1, slot::x), 1333);
}

TEST_F(WorldObjects, AnglesAreReducedAndNudgedOffTheAxes) {
  struct Case {
    int32_t program, reduced;
    // A full circle has 2048 engine units. 1000 gives 5.69, truncated to 5; 90000 gives 512, which
    // lies on an axis and becomes 513, and likewise 0 becomes 1 and 1536 becomes 1537. 45000 gives
    // 256 and needs no nudge.
    int16_t engine;
  } cases[] = {{0, 0, 1}, {-90000, 270000, 1537}, {720000 + 45000, 45000, 256}, {90000, 90000, 513}, {1000, 1000, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(reduce_angle(c.program), c.reduced) << c.program;
    EXPECT_EQ(engine_angle(c.reduced), c.engine) << c.program;
  }
}

TEST_F(WorldObjects, ASecondWorldReplacesTheObjectsAndTurnsViewsOff) {
  load(kTwoRooms);
  walker(1, 100, 100);
  frame();
  ASSERT_EQ(call(builtin::start_mode8, {block(1), 2, 0}), 0);
  EXPECT_EQ(p.mode8.view_region[2], 0);
  // Loading drops the old objects at once, before any frame, but the process lives on; the next
  // frame gives it an object in the new world, in the west room with floor 0.
  load(step_rooms(8));
  EXPECT_EQ(slot_of(1, slot::m8_object), -1);
  EXPECT_EQ(p.mode8.objects.count(), 0);
  EXPECT_EQ(p.mode8.view_region[2], -1);
  EXPECT_EQ(frame(), 0);
  ASSERT_NE(object(1), nullptr);
  EXPECT_EQ(slot_of(1, slot::z), 0);
}

TEST_F(WorldObjects, GoToFlag) {
  // Two flags carry the number 4, and the first one listed is the one used. Flag 5 exists but lies
  // outside every sector, so going there fails differently from an unknown number such as 9.
  load(std::string(kTwoRooms) + "flag 300 30100 4\nflag 10 10 4\nflag 1000 30000 5\n");
  walker(1, 100, 100);
  frame();
  // The built-in takes only a flag number; the process it moves is the one the VM is currently
  // running.
  p.vm.id = block(1);
  EXPECT_EQ(call(builtin::go_to_flag, {4}), 0);
  EXPECT_EQ(slot_of(1, slot::x), 300);
  EXPECT_EQ(slot_of(1, slot::y), 30100);
  EXPECT_EQ(object(1)->sector, &p.mode8.sectors[1]);
  expect_error(error::world_flag_not_found, builtin::go_to_flag, {9});
  expect_error(error::object_outside_world, builtin::go_to_flag, {5});
  // The process is killed by the call itself, without waiting for the frame end.
  EXPECT_EQ(slot_of(1, slot::status), status::killed);
  EXPECT_EQ(slot_of(1, slot::m8_object), -1);
}

TEST_F(WorldObjects, SectorAndWallBuiltins) {
  const int32_t file = graphics({{{3, 64, 64, 7}}, {{4, 32, 32, 8}}});
  load(R"(
sector a floor=0 ceiling=128 fade=3 floor_tex=3 outline 0,0 0,256 256,256 256,0
sector b floor=0 ceiling=128 outline 256,0 256,256 512,256 512,0
)", file);
  const int32_t v1 = 3000, v2 = 3001, v3 = 3002;
  // Presets the output variables; -5 is never a result expected here, so finding it afterwards
  // proves that a getter left the variable alone.
  auto vars = [&](int32_t a, int32_t b, int32_t c) { mem(v1) = a, mem(v2) = b, mem(v3) = c; };

  // A height of -1 keeps the present one: the floor becomes 10 and the ceiling stays 128.
  call(builtin::set_sector_height, {0, 10, -1});
  vars(-5, -5, -5);
  call(builtin::get_sector_height, {0, v1, v2});
  EXPECT_EQ(mem(v1), 10);
  EXPECT_EQ(mem(v2), 128);

  struct Light {
    // Lights 0 to 15 are stored as a fade of 15 - light, so 5 gives 10. A light of 16 keeps the
    // current fade, and other values give 0. The order matters: the first 16 finds the 3 from the
    // world text, the later one the 0 left by the case before it.
    int32_t light, fade;
  } lights[] = {{16, 3}, {-1, 0}, {0, 15}, {15, 0}, {5, 10}, {17, 0}, {30, 0}, {16, 0}, {31, 0}};
  for (const Light& l : lights) {
    call(builtin::set_sector_texture, {0, -1, -1, l.light});
    vars(-5, -5, -5);
    call(builtin::get_sector_texture, {0, v1, v2, v3});
    EXPECT_EQ(mem(v3), l.fade) << l.light;
    EXPECT_EQ(mem(v1), 3);
    EXPECT_EQ(mem(v2), -5);  // no ceiling texture: left unchanged
  }
  // Texture 0 removes the floor's texture, unlike -1, which keeps it; the getter then has no floor
  // code to store.
  call(builtin::set_sector_texture, {0, 0, 4, 16});
  vars(-5, -5, -5);
  call(builtin::get_sector_texture, {0, v1, v2, v3});
  EXPECT_EQ(mem(v1), -5);
  EXPECT_EQ(mem(v2), 4);

  // The shared wall is two-sided: its upper and lower textures change.
  int shared = -1;
  for (int i = 0; i < p.mode8.walls.count(); ++i)
    if (p.mode8.walls[i].back) shared = i;
  ASSERT_GE(shared, 0);
  call(builtin::set_wall_texture, {shared, 4, 0});
  EXPECT_EQ(p.mode8.walls[shared].upper->code, 4);
  EXPECT_EQ(p.mode8.walls[shared].lower->code, 4);
  EXPECT_EQ(p.mode8.walls[shared].middle, nullptr);
  // Wall 0 is one-sided. The two 3s read back are different things: the texture code, and the fade
  // 15 - 12.
  call(builtin::set_wall_texture, {0, 3, 12});
  vars(-5, -5, -5);
  call(builtin::get_wall_texture, {0, v1, v2});
  EXPECT_EQ(mem(v1), 3);
  EXPECT_EQ(mem(v2), 3);

  call(builtin::set_point_m8, {0, 20, kWorldYFlip - 30});
  vars(-5, -5, -5);
  call(builtin::get_point_m8, {0, v1, v2});
  EXPECT_EQ(mem(v1), 20);
  EXPECT_EQ(mem(v2), kWorldYFlip - 30);

  // Numbers outside the world do nothing and leave the variables alone.
  vars(-5, -5, -5);
  // Sectors 0 and 1 exist, so 2 is the first number past the end. Walls and points are more
  // numerous, hence the added 100.
  for (int32_t n : {-1, 2, 99, 1 << 30}) {
    EXPECT_EQ(call(builtin::set_sector_height, {n, 1, 1}), 0);
    EXPECT_EQ(call(builtin::get_sector_height, {n, v1, v2}), 0);
    EXPECT_EQ(call(builtin::get_sector_texture, {n, v1, v2, v3}), 0);
    EXPECT_EQ(call(builtin::set_wall_texture, {n + 100, 3, 0}), 0);
    EXPECT_EQ(call(builtin::get_wall_texture, {n + 100, v1, v2}), 0);
    EXPECT_EQ(call(builtin::get_point_m8, {n + 100, v1, v2}), 0);
    EXPECT_EQ(call(builtin::set_point_m8, {n + 100, 1, 1}), 0);
  }
  EXPECT_EQ(mem(v1), -5);
  EXPECT_EQ(mem(v2), -5);
  EXPECT_EQ(mem(v3), -5);
}

TEST_F(WorldObjects, AMissingWorldFileIsError159AndLeavesNoWorld) {
  load(kTwoRooms);
  walker(1, 100, 100);
  frame();
  // The name "q" (a one-character text): no such file anywhere.
  expect_error(error::world_not_found, builtin::load_wld, {'q', 0});
  // The failed load still tears down the previous world, so the process loses its object and no
  // sectors remain.
  EXPECT_FALSE(p.mode8.initialised);
  EXPECT_EQ(slot_of(1, slot::m8_object), -1);
  EXPECT_EQ(p.mode8.sectors.count(), 0);
}

TEST_F(WorldObjects, BuiltinsDoNothingBeforeAWorld) {
  const int32_t v = 3000;
  mem(v) = -5;
  EXPECT_EQ(call(builtin::get_sector_height, {0, v, v}), 0);
  EXPECT_EQ(call(builtin::start_mode8, {block(1), 0, 0}), 0);
  EXPECT_EQ(call(builtin::set_fog, {0, 100}), 0);
  EXPECT_EQ(mem(v), -5);
  EXPECT_EQ(p.mode8.view_region[0], -1);
  // The frame end leaves mode 8 processes waiting for a world.
  walker(1, 100, 100);
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(slot_of(1, slot::status), status::alive);
}

TEST_F(WorldObjects, ViewsClampTheCameraAndTheEye) {
  load(kTwoRooms);
  walker(1, 100, 100, 0, 16, 10);
  frame();
  // Returns a reference into program memory, so the same helper sets and reads a view's entry;
  // field 2 is the eye height and field 3 the pitch.
  const auto m8 = [&](int view, int field) -> int32_t& {
    return mem(global::m8 + view * global::m8_entry_words + field);
  };
  struct Case {
    int32_t height, eye, pitch;
    // The camera's height is raised to at least 16, the eye is kept from 8 to height - 8, and the
    // pitch within 360 either way. With height 100 an eye of 95 becomes 92; with height 10, first
    // raised to 16, only 8 is left.
    int32_t height_after, eye_after, pitch_after;
  } cases[] = {{10, 20, 0, 16, 8, 0},      {16, 20, 500, 16, 8, 360}, {100, 3, -999, 100, 8, -360},
               {100, 95, 12, 100, 92, 12}, {100, 50, 360, 100, 50, 360}};
  for (const Case& c : cases) {
    slot_of(1, slot::height) = c.height;
    m8(3, 2) = c.eye;
    m8(3, 3) = c.pitch;
    call(builtin::start_mode8, {block(1), 3, 0});
    frame();
    EXPECT_EQ(slot_of(1, slot::height), c.height_after) << c.height << " " << c.eye;
    EXPECT_EQ(m8(3, 2), c.eye_after) << c.height << " " << c.eye;
    EXPECT_EQ(m8(3, 3), c.pitch_after) << c.pitch;
  }
  ASSERT_NE(p.mode8.active_view, nullptr);
  EXPECT_EQ(p.mode8.active_view->camera, object(1));
  EXPECT_EQ(p.mode8.active_view->width, 320);
  // Out-of-range views and regions are ignored; a camera that is no process
  // is never used as one.
  EXPECT_EQ(call(builtin::start_mode8, {block(1), 10, 0}), 0);
  EXPECT_EQ(call(builtin::start_mode8, {block(1), 0, 32}), 0);
  EXPECT_EQ(p.mode8.view_region[0], -1);
  call(builtin::start_mode8, {12345, 4, 0});
  m8(4, 2) = 3;
  EXPECT_EQ(frame(), 0);
  // With a real camera the 3 would have been raised to 8; unchanged, it shows that the view was
  // passed over.
  EXPECT_EQ(m8(4, 2), 3);
  call(builtin::stop_mode8, {3});
  EXPECT_EQ(p.mode8.view_region[3], -1);
}

TEST_F(WorldObjects, FogAndEnvironmentColour) {
  load(kTwoRooms);
  call(builtin::set_fog, {10, 100});
  EXPECT_TRUE(p.mode8.fog_on);
  EXPECT_EQ(p.mode8.active_view->fog_start, to_fixed(10));
  EXPECT_EQ(p.mode8.active_view->fog_range, to_fixed(90));
  call(builtin::set_fog, {100, 150});
  EXPECT_EQ(p.mode8.active_view->fog_range, to_fixed(200));
  call(builtin::set_fog, {100, 100});
  EXPECT_FALSE(p.mode8.fog_on);
  // The parts are percentages, clamped to 0..100 and scaled to 0..63: 50 gives 31.5, truncated to
  // 31, and -20 gives 0.
  call(builtin::set_env_color, {100, 50, -20});
  EXPECT_EQ(p.mode8.fog_r, 63);
  EXPECT_EQ(p.mode8.fog_g, 31);
  EXPECT_EQ(p.mode8.fog_b, 0);
  EXPECT_EQ(p.mode8.palette.light[15][5], find_color(p, 63, 31, 0));
  // A start without a colour of the program's fades toward black.
  load(kTwoRooms);
  EXPECT_EQ(p.mode8.palette.light[15][5], find_color(p, 63, 31, 0));
  // -1 stands for no colour chosen. Without this reset the colour set above would stay in force,
  // as it just did across a load.
  p.mode8.fog_r = -1;
  call(builtin::start_mode8, {block(1), 0, 0});
  EXPECT_EQ(p.mode8.palette.light[15][200], find_color(p, 0, 0, 0));
}

TEST_F(WorldObjects, AngleGraphsChooseTheGraphicSeenByEachView) {
  const int32_t file = graphics({{{1, 8, 8, 7}}, {{2, 8, 8, 8}}, {{3, 8, 8, 9}}, {{4, 8, 8, 10}}});
  load(R"(
sector big floor=0 ceiling=200 outline 0,0 0,1000 1000,1000 1000,0
)", file);
  walker(1, 500, 500);  // the camera
  walker(2, 600, 500);  // seen from the west
  slot_of(2, slot::file) = file;
  const int32_t table = 3100;
  // The table starts with its number of entries, followed by one graphic for each direction. A
  // negative entry shows the same graphic mirrored, so -3 gives graphic 3 with bit 0 of the flags
  // set.
  mem(table) = 4;
  mem(table + 1) = 1, mem(table + 2) = 2, mem(table + 3) = -3, mem(table + 4) = 4;
  slot_of(2, slot::angle_graphs) = table;
  call(builtin::start_mode8, {block(1), 0, 0});
  struct Case {
    int32_t angle, graph;
    bool mirrored;
  } cases[] = {{0, 2, false}, {90000, 3, true}, {180000, 4, false}, {270000, 1, false}};
  for (const Case& c : cases) {
    slot_of(2, slot::angle) = c.angle;
    frame();
    EXPECT_EQ(slot_of(2, slot::graph), 0) << c.angle;  // the choice of view 9, which is off
    EXPECT_EQ(slot_of(2, slot::flags) & 1, c.mirrored ? 1 : 0) << c.angle;
    ASSERT_NE(object(2)->view_texture[0], nullptr);
    EXPECT_EQ(object(2)->view_texture[0]->code, c.graph);
    EXPECT_EQ(object(2)->view_texture[1], nullptr);  // view 1 is off
  }
  // Side by side with the camera: not shown.
  slot_of(2, slot::x) = 510;
  frame();
  EXPECT_EQ(slot_of(2, slot::graph), 0);
  EXPECT_EQ(object(2)->view_texture[0], nullptr);
}

}  // namespace
}  // namespace ornqx::test
