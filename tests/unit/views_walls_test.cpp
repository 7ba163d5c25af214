// Views of small worlds built with the world builder from single-colour and
// striped textures, so that what each screen column must show is known:
// rows of ceilings, walls and floors, the horizon, facing, portals and the
// field of view.
#include <gtest/gtest.h>

#include <cmath>

#include "views_fixture.h"

namespace ornqx::test {
namespace {

constexpr uint8_t kWall = 30, kFloor = 10, kCeiling = 20, kSky = 50;

struct ViewsWalls : ViewFixture {
  void SetUp() override {
    ViewFixture::SetUp();
    textures({solid(1, 64, kWall), solid(2, 64, kFloor), solid(3, 64, kCeiling), solid(4, 32, kSky),
              solid(5, 64, 40), solid(7, 64, 31), solid(8, 64, 32), solid(9, 64, 34)});
  }
};

// A room 256 units square, floor 0, ceiling 64, seen from its middle along
// +x: the far wall lies 128 units ahead across the whole view.
const char* kRoom =
    "world sky=4\n"
    "sector room floor=0 ceiling=64 floor_tex=2 ceiling_tex=3 wall=1 outline 0,0 0,256 256,256 256,0\n";

struct RowsCase {
  int32_t pitch;
  int32_t horizon;
};

TEST_F(ViewsWalls, OneRoomShowsCeilingWallAndFloorRowsForEachPitch) {
  world_from(kRoom);
  place_camera(128, 128);
  for (const RowsCase& c : {RowsCase{0, 99}, RowsCase{200, 199}, RowsCase{128, 199}, RowsCase{-127, 0},
                            RowsCase{-300, 0}}) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch));
    draw(32, c.pitch);
    // Eye at 32 + 16 units over the floor; the wall's depth is 128 at every
    // column, so every column shows the same rows.
    const int yc = std::clamp(static_cast<int>(std::floor(row_of_height(64, 128, 48, c.horizon))), 0, 200);
    const int yf = std::clamp(static_cast<int>(std::floor(row_of_height(0, 128, 48, c.horizon))), 0, 200);
    for (int x : {0, 77, 160, 319}) {
      SCOPED_TRACE("column " + std::to_string(x));
      const auto none = std::make_pair(-1, -1);
      EXPECT_EQ(run_of(x, kCeiling), yc > 0 ? std::make_pair(0, yc) : none);
      EXPECT_EQ(run_of(x, kWall), std::make_pair(yc, yf));
      EXPECT_EQ(run_of(x, kFloor), yf < 200 ? std::make_pair(yf, 200) : none);
    }
    EXPECT_EQ(count_of(kUntouched), 0) << "every pixel of the view is drawn";
  }
}

TEST_F(ViewsWalls, TurnedCameraSeesTheWallsDepthChangeAcrossTheView) {
  world_from(kRoom);
  const int32_t units = 114;  // about 20 degrees to the left
  place_camera(128, 128, 0, units);
  draw();
  const double a = units * 2 * M_PI / 2048;
  for (int x : {100, 160, 280}) {
    // The ray of column x leaves at atan(tan 36 x (1 - 2x / W)) from the
    // camera's direction; its depth along that direction where it meets the
    // wall x = 256 gives the rows.
    const double r = (160.0 / (160 * 1.37639)) * (1 - 2.0 * x / 320);
    const double depth = 128 / (std::cos(a) - r * std::sin(a));
    const double ec = row_of_height(64, depth, 48, 99), ef = row_of_height(0, depth, 48, 99);
    SCOPED_TRACE("column " + std::to_string(x));
    ASSERT_GT(std::fabs(ec - std::round(ec)), 0.02);
    ASSERT_GT(std::fabs(ef - std::round(ef)), 0.02);
    EXPECT_EQ(run_of(x, kWall), std::make_pair(static_cast<int>(std::floor(ec)), static_cast<int>(std::floor(ef))));
  }
}

// Four walls of their own colours and a lone wall inside the room, facing
// the camera or turning its back to it.
std::string room_with_lone_wall(bool faces_camera) {
  std::string text =
      "world sky=4\n"
      "point a 0 0\npoint b 0 256\npoint c 256 256\npoint d 256 0\n"
      "point e 192 96\npoint f 192 160\n"
      "sector room floor=0 ceiling=64 floor_tex=2 ceiling_tex=3\n"
      "wall a b front=room middle=7\n"   // behind the camera
      "wall b c front=room middle=8\n"
      "wall c d front=room middle=1\n"   // ahead
      "wall d a front=room middle=8\n";
  // Flag 4: point location passes it by.
  text += faces_camera ? "wall f e front=room middle=9 flags=4\n" : "wall e f front=room middle=9 flags=4\n";
  return text;
}

TEST_F(ViewsWalls, WallsBehindTheCameraAndBacksOfWallsAreNotDrawn) {
  struct Case {
    bool lone_faces_camera;
    int32_t angle;
    bool behind_shown, lone_shown;
  };
  for (const Case& c : {Case{true, 0, false, true}, Case{false, 0, false, false}, Case{true, 1024, true, false}}) {
    SCOPED_TRACE("lone wall facing the camera " + std::to_string(c.lone_faces_camera) + ", angle " +
                 std::to_string(c.angle));
    world_from(room_with_lone_wall(c.lone_faces_camera));
    place_camera(64, 128, 0, c.angle);
    draw();
    EXPECT_EQ(count_of(31) > 0, c.behind_shown);
    EXPECT_EQ(count_of(34) > 0, c.lone_shown);
    if (c.angle == 0) {
      EXPECT_EQ(screen(160, 100), c.lone_shown ? 34 : kWall);
    }
    EXPECT_EQ(count_of(kUntouched), 0);
  }
}

// Two sectors side by side joined along x = 128, the camera in the first.
std::string two_rooms(const std::string& between) {
  return "world sky=4\n"
         "point a 0 0\npoint b 128 0\npoint c 256 0\npoint d 256 256\npoint e 128 256\npoint f 0 256\n"
         "sector A floor=0 ceiling=64 floor_tex=2 ceiling_tex=3\n"
         "sector B floor=0 ceiling=64 floor_tex=2 ceiling_tex=3\n"
         "wall a f front=A middle=8\nwall f e front=A middle=8\nwall b a front=A middle=8\n"
         "wall e d front=B middle=8\nwall d c front=B middle=1\nwall c b front=B middle=8\n"
         "wall e b front=A back=B " + between + "\n";
}

TEST_F(ViewsWalls, PortalsOpenOrCloseOnTheSectorBehind) {
  struct Case {
    const char* between;
    double camera_x;
    uint8_t at_centre;  // what column 160 shows at the height of the eye
    bool far_wall_shown;
  };
  const uint8_t translucent = ghost_table(p)[40 * 256 + kWall];
  for (const Case& c : {Case{"flags=1", 64, kWall, true},            // an opening
                        Case{"flags=0 middle=5", 64, 40, false},     // a solid middle hides the far sector
                        Case{"flags=8 middle=5", 64, translucent, false},  // the far wall seen through it, mixed
                        Case{"flags=1", 124, kWall, true}}) {        // the camera on the portal itself
    SCOPED_TRACE(std::string(c.between) + " from x " + std::to_string(c.camera_x));
    world_from(two_rooms(c.between));
    place_camera(c.camera_x, 128);
    draw();
    EXPECT_EQ(screen(160, 99), c.at_centre);
    EXPECT_EQ(count_of(kWall) > 0, c.far_wall_shown);
    EXPECT_EQ(count_of(kUntouched), 0);
  }
}

TEST_F(ViewsWalls, SeeThroughMiddleShowsTheFarSectorThroughItsTransparentTexels) {
  ViewFixture::textures({solid(1, 64, kWall), solid(2, 64, kFloor), solid(3, 64, kCeiling), solid(4, 32, kSky),
                         columns(6, 64, 64, 4, 0, 41), solid(8, 64, 32)});
  world_from(two_rooms("flags=1 middle=6"));
  place_camera(64, 128);
  draw();
  int fence = 0, far = 0;
  for (int x = 100; x < 220; ++x) {
    const uint8_t c = screen(x, 99);
    fence += c == 41;
    far += c == kWall;
    EXPECT_TRUE(c == 41 || c == kWall) << "column " << x << " shows " << int(c);
  }
  EXPECT_GT(fence, 20);
  EXPECT_GT(far, 20);
}

TEST_F(ViewsWalls, FieldOfViewIs72DegreesAtWidth320WhateverTheHeight) {
  // A far wall whose texture column u has colour u: the columns at the view's
  // edges show where the edge rays meet the wall.
  mkres::Graphic ramp = mkres::solid(256, 256, 1);
  ramp.code = 1;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) ramp.pixels[size_t(y * 256 + x)] = static_cast<uint8_t>(x);
  ViewFixture::textures({ramp, solid(2, 64, kFloor), solid(3, 64, kCeiling), solid(4, 32, kSky)});
  world_from("world sky=4\npoint a 0 0\npoint b 0 256\npoint c 256 256\npoint d 256 0\n"
             "sector room floor=0 ceiling=64 floor_tex=2 ceiling_tex=3\n"
             "wall a b front=room middle=1\nwall b c front=room middle=1\n"
             "wall c d front=room middle=1\nwall d a front=room middle=1\n");
  place_camera(128, 128.5);
  for (int32_t h : {200, 100, 37}) {
    SCOPED_TRACE("height " + std::to_string(h));
    draw(32, 0, 0, 0, 320, h);
    // The wall runs from y = 256 down to y = 0; the left edge ray meets it
    // tan 36 x 128 units left of the camera, at y = 221.5; column u + 1 of
    // the texture is drawn.
    const double tan36 = std::tan(36 * M_PI / 180);
    const int row = h / 2;
    EXPECT_EQ(screen(0, row), static_cast<int>(std::floor(256 - (128.5 + 128 * tan36))) + 1);
    EXPECT_EQ(screen(160, row), 127 + 1);
    EXPECT_EQ(screen(319, row), static_cast<int>(std::floor(256 - (128.5 - 128 * tan36 * 318 / 320))) + 1);
  }
}

TEST_F(ViewsWalls, SkyShowsAboveASectorWithoutCeilingAndStaysBrightInFog) {
  world_from("world sky=4\n"
             "sector hall floor=0 ceiling=64 floor_tex=2 wall=1 outline 0,0 0,256 1700,256 1700,0\n");
  place_camera(200, 128);
  p.mode8.fog_on = false;
  draw();
  EXPECT_EQ(screen(160, 10), kSky);
  EXPECT_EQ(screen(160, 99), kWall);
  // Fog from 0 to 100 units: the far wall 1500 units ahead is at the
  // darkest level, the sky as bright as before.
  set_fog_table(p, true, 0, 0, 0);
  p.mode8.fog_on = true;
  p.mode8.active_view->fog_start = 0;
  p.mode8.active_view->fog_range = to_fixed(100);
  draw();
  EXPECT_EQ(screen(160, 10), kSky);
  EXPECT_EQ(screen(160, 99), light(15)[kWall]);
  EXPECT_NE(light(15)[kWall], kWall);
  // Nearer, fog 2.5 levels: level 2.
  p.mode8.active_view->fog_range = to_fixed(600);
  draw();
  EXPECT_EQ(screen(160, 99), light(2)[kWall]);
}

TEST_F(ViewsWalls, SkyTurnsWithTheCameraAndSpansTwiceTheViewsHeight) {
  // Sky graphics whose texel columns, or rows, are numbered by colour.
  mkres::Graphic by_column = mkres::solid(256, 200, 1), by_row = mkres::solid(256, 200, 1);
  by_column.code = 4;
  by_row.code = 6;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 256; ++x) {
      by_column.pixels[size_t(y * 256 + x)] = static_cast<uint8_t>(x);
      by_row.pixels[size_t(y * 256 + x)] = static_cast<uint8_t>(y);
    }
  ViewFixture::textures({solid(1, 64, kWall), solid(2, 64, kFloor), by_column, by_row});
  for (int sky : {4, 6}) {
    SCOPED_TRACE("sky " + std::to_string(sky));
    world_from("world sky=" + std::to_string(sky) +
               "\nsector hall floor=0 ceiling=64 floor_tex=2 wall=1 outline 0,0 0,256 256,256 256,0\n");
    const int32_t angle = 100;
    place_camera(128, 128, 0, angle);
    draw();
    // A sky width per third of a turn (682 engine units): the left edge, 205
    // units left of the camera's direction, at ((-angle - 205) mod 682) x
    // 256 / 682 texels, then 410 / 320 units a column.
    const double per_unit = 256.0 / 682, start = ((-angle - 205) % 682 + 682) % 682 * per_unit;
    for (int x : {0, 160, 319}) {
      for (int y : {0, 50}) {
        const double column = std::fmod(start + x * 410.0 / 320 * per_unit, 256);
        const double row = (y - 99 + 200) * 200.0 / 400;  // the sky spans 2 H rows, its middle at the horizon
        EXPECT_EQ(screen(x, y), static_cast<int>(sky == 4 ? column : row)) << "column " << x << " row " << y;
      }
    }
  }
}

TEST_F(ViewsWalls, FloorTextureFollowsTheMapUnderTheCamera) {
  // Flat textures show graphic row u (the map's x) and column v (its -y).
  mkres::Graphic numbered = mkres::solid(64, 64, 1);
  numbered.code = 2;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) numbered.pixels[size_t(y * 64 + x)] = static_cast<uint8_t>(100 + y);
  ViewFixture::textures({solid(1, 64, kWall), numbered, solid(3, 64, kCeiling), solid(4, 32, kSky)});
  world_from(kRoom);
  place_camera(128, 128.5);
  draw();
  int checked = 0;
  const double pv = row_of_height(0, 1, 1, 0);
  for (int y = 168; y < 200; ++y) {
    // Below the far wall, the middle column's ray meets the floor of row y
    // 48 x Pv / (y - 99) units ahead.
    const double dist = 48 * pv / (y - 99);
    const double u = std::fmod(128 + dist, 64);
    if (std::fabs(u - std::round(u)) < 0.1) continue;
    EXPECT_EQ(screen(160, y), 100 + static_cast<int>(u)) << "row " << y;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

TEST_F(ViewsWalls, FloorTexturePositionAlongAndAcrossTheViewAndRelativeToTheSectorsFirstPoint) {
  // Graphic 2 numbers its rows (the map's x), graphic 5 its columns (the
  // map's -y); sector flag 2 measures both from the first point of the
  // sector's first wall, here (5, 10).
  ViewFixture::textures({solid(1, 64, kWall), numbered(2, 64, 64, 100, true), solid(3, 64, kCeiling),
                         solid(4, 32, kSky), numbered(5, 64, 64, 170, false)});
  struct Case {
    const char* flags;
    double origin_x, origin_y;
  };
  const double pv = row_of_height(0, 1, 1, 0);
  auto off_whole = [](double v) { return std::fabs(v - std::round(v)) > 0.05; };
  for (const Case& c : {Case{"", 0, 0}, Case{"flags=2", 5, 10}}) {
    SCOPED_TRACE(std::string("sector ") + c.flags);
    for (int floor_texture : {2, 5}) {
      world_from("world sky=4\nsector room floor=0 ceiling=64 floor_tex=" + std::to_string(floor_texture) +
                 " ceiling_tex=3 wall=1 " + c.flags + " outline 5,10 5,256 256,256 256,10\n");
      place_camera(128, 128.3);
      draw();
      int checked = 0;
      if (floor_texture == 2) {
        // Down the middle column: the ray meets the floor of row y
        // 48 x Pv / (y - 99) units ahead.
        for (int y = 170; y < 200; ++y) {
          const double u = 128 + 48 * pv / (y - 99) - c.origin_x;
          if (!off_whole(u)) continue;
          EXPECT_EQ(screen(160, y), 100 + (static_cast<int>(std::floor(u)) & 63)) << "row " << y;
          ++checked;
        }
      } else {
        // Along row 190, at 1.2361 (1 / cos 36 degrees) times the row's
        // distance: the left edge's direction 205 engine units to the left,
        // its change per column truncated, the position and step packed as
        // 1/1024 texel.
        const int64_t sine = world::fix_sin(205);
        const int64_t dist = std::llround(48 * pv / (190 - 99) * 65536);
        const int64_t edge = (dist * 81009) >> 16;
        const int64_t change = (2 * sine) / 320;
        const int64_t left = std::llround((-128.3 + c.origin_y) * 65536) + ((edge * -sine) >> 16);
        const int64_t step = ((edge * change) >> 16) >> 6;
        for (int x = 0; x < 320; x += 3) {
          const int64_t v = ((left >> 6) + x * step) & 0xFFFF;  // 64 texels in 16 bits
          if ((v & 1023) < 16 || (v & 1023) > 1008) continue;   // too near a texel's edge
          EXPECT_EQ(screen(x, 190), 170 + (v >> 10)) << "column " << x;
          ++checked;
        }
      }
      EXPECT_GT(checked, 20);
    }
  }
}

TEST_F(ViewsWalls, NearWallsOfImmenseSectorsStayInRange) {
  // Heights far beyond the eye seen from 12 units: the rows fold back into
  // reach instead of overflowing; the wall fills the view above the floor.
  world_from("world sky=4\n"
             "sector tall floor=-30000 ceiling=30000 floor_tex=2 ceiling_tex=3 wall=1 outline 0,0 0,256 256,256 256,0\n");
  place_camera(244, 128, -30000);
  for (int32_t pitch : {-127, 0, 128}) {
    draw(32, pitch);
    EXPECT_EQ(count_of(kUntouched), 0);
    EXPECT_EQ(screen(160, 0), kWall);
  }
}

TEST_F(ViewsWalls, FlagBitsAWorldFileSetBeyondTheWallsOwnChangeNothing) {
  // Bits 28 to 30 mark objects, portals and walls seen from behind inside
  // the drawing; a file that sets them still gets plain walls.
  world_from("world sky=4\n"
             "sector room floor=0 ceiling=64 floor_tex=2 ceiling_tex=3 wall=1 wall_flags=0x70000000 "
             "outline 0,0 0,256 256,256 256,0\n");
  place_camera(128, 128);
  draw();
  EXPECT_EQ(run_of(160, kWall), std::make_pair(76, 167));
  EXPECT_EQ(count_of(kUntouched), 0);
}

TEST_F(ViewsWalls, FogGrowsAlongAWallFromItsLeftDepthToItsRightDepth) {
  // A colour whose light rows 3 to 10 all differ tells the level drawn.
  set_fog_table(p, true, 0, 0, 0);
  int colour = -1;
  for (int c = 1; c < 256 && colour < 0; ++c) {
    bool distinct = true;
    for (int a = 3; a <= 10; ++a)
      for (int b = a + 1; b <= 10; ++b) distinct = distinct && light(a)[c] != light(b)[c];
    if (distinct) colour = c;
  }
  ASSERT_GT(colour, 0);
  ViewFixture::textures({solid(1, 64, static_cast<uint8_t>(colour)), solid(2, 64, kFloor),
                         solid(3, 64, kCeiling), solid(4, 32, kSky)});
  world_from("world sky=4\n"
             "sector long floor=0 ceiling=64 floor_tex=2 ceiling_tex=3 wall=1 "
             "outline -100,-3000 -100,3000 1000,3000 1000,-3000\n");
  set_fog_table(p, true, 0, 0, 0);
  p.mode8.fog_on = true;
  p.mode8.active_view->fog_start = 0;
  p.mode8.active_view->fog_range = to_fixed(200);  // 320 columns x 200.0 would not fit 32 bits
  const int32_t units = 100;
  place_camera(0, 0, 0, units);
  draw();
  // The far wall x = 1000 spans the view; its depth along the camera's
  // direction at the ray of column x, and the level growing by equal steps
  // from the left edge's depth to the right edge's.
  const double a = units * 2 * M_PI / 2048, k = 160.0 / (160 * 1.37639);
  auto depth = [&](int x) { return 1000 / (std::cos(a) - k * (1 - 2.0 * x / 320) * std::sin(a)); };
  const double left = depth(0), right = depth(320);
  int checked = 0;
  for (int x = 0; x < 320; x += 7) {
    const double level = left / 200 + x * ((right - left) / 320) / 200;
    if (std::fabs(level - std::round(level)) < 0.02) continue;
    EXPECT_EQ(screen(x, 99), light(static_cast<int>(level))[colour]) << "column " << x << " level " << level;
    ++checked;
  }
  EXPECT_GT(checked, 30);
  EXPECT_NE(screen(0, 99), screen(319, 99));
}

}  // namespace
}  // namespace ornqx::test
