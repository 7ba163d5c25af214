// Portals between sectors of different heights: the rows of the upper and
// lower parts, the texel rows they start from, and the texture columns
// along the portal, on textures whose rows or columns are numbered by
// colour so that each pixel tells which texel it shows.
#include <gtest/gtest.h>

#include <cmath>

#include "views_fixture.h"

namespace ornqx::test {
namespace {

constexpr uint8_t kWall = 30, kFloor = 10, kCeiling = 20, kSky = 50;
constexpr uint8_t kFirstRowColour = 100, kFirstColumnColour = 170;
constexpr int32_t kRowsTexture = 10, kColumnsTexture = 11;

struct ViewsSteps : ViewFixture {
  void SetUp() override {
    ViewFixture::SetUp();
    textures({solid(1, 64, kWall), solid(2, 64, kFloor), solid(3, 64, kCeiling), solid(4, 32, kSky),
              solid(8, 64, 32), numbered(kRowsTexture, 64, 64, kFirstRowColour, true),
              numbered(kColumnsTexture, 64, 64, kFirstColumnColour, false)});
  }
};

// The camera's room A (floor 0, ceiling 64) opens at x = 128 onto room B,
// whose floor is 16 and ceiling 48: a step up and a lintel down. The portal
// runs from (128, 256) to (128, 0), its start on the camera's left.
std::string step_rooms(const std::string& portal) {
  return "world sky=4\n"
         "point a 0 0\npoint b 128 0\npoint c 256 0\npoint d 256 256\npoint e 128 256\npoint f 0 256\n"
         "sector A floor=0 ceiling=64 floor_tex=2 ceiling_tex=3\n"
         "sector B floor=16 ceiling=48 floor_tex=2 ceiling_tex=3\n"
         "wall a f front=A middle=8\nwall f e front=A middle=8\nwall b a front=A middle=8\n"
         "wall e d front=B middle=8\nwall d c front=B middle=1\nwall c b front=B middle=8\n"
         "wall e b front=A back=B flags=1 " + portal + "\n";
}

// The projection of a 320 x 200 view on a 320 x 200 screen.
const double kPh = 160 * 1.37639, kPv = kPh * (4.0 / 3.0) * (200.0 / 320.0);
constexpr double kEye = 48, kHorizon = 99;

double exact_row(double h, double depth) { return kHorizon + kPv * (kEye - h) / depth; }
bool near_whole(double v) { return std::fabs(v - std::round(v)) < 0.02; }
int wrap64(double v) { return static_cast<int>(std::floor(v)) & 63; }

TEST_F(ViewsSteps, UpperAndLowerPartsStartFromTheirTexelRows) {
  struct Case {
    int32_t y_offset;
  };
  for (const Case& c : {Case{0}, Case{3}, Case{-21}}) {
    SCOPED_TRACE("y offset " + std::to_string(c.y_offset));
    world_from(step_rooms("upper=10 lower=10 y_offset=" + std::to_string(c.y_offset)));
    place_camera(64, 128);
    draw();
    const int x = 160;
    // Rows at the portal (depth 64) and at room B's far wall (depth 192).
    const double a = exact_row(64, 64), b = exact_row(0, 64), up = exact_row(48, 64), down = exact_row(16, 64);
    const double far_floor = exact_row(16, 192);
    ASSERT_FALSE(near_whole(a) || near_whole(down) || near_whole(far_floor));
    const int ya = int(std::floor(a)), yc = int(std::floor(up)), yd = int(std::floor(down));
    const double step = (64.0 - 0.0) / (b - a);  // texels per row, from the near room's heights
    for (int y = 0; y < 200; ++y) {
      SCOPED_TRACE("row " + std::to_string(y));
      if (y < ya) {
        EXPECT_EQ(screen(x, y), kCeiling);
      } else if (y < yc) {
        // The texel row of the offset lies at room B's ceiling, the texture
        // rising from there.
        const double v = (y + 1 - a) * step + (48 - 64) + c.y_offset;
        if (!near_whole(v)) {
          EXPECT_EQ(screen(x, y), light(0)[kFirstRowColour + wrap64(v)]);
        }
      } else if (y < int(std::floor(far_floor))) {
        EXPECT_EQ(screen(x, y), kWall);
      } else if (y < yd) {
        EXPECT_EQ(screen(x, y), kFloor);
      } else {
        const double v = (y + 1 - down) * step + c.y_offset;
        if (!near_whole(v)) {
          EXPECT_EQ(screen(x, y), light(0)[kFirstRowColour + wrap64(v)]);
        }
      }
    }
  }
}

TEST_F(ViewsSteps, OneSidedWallStartsFromItsTexelRowAtTheCeiling) {
  for (int32_t y_offset : {0, 7, -40}) {
    SCOPED_TRACE("y offset " + std::to_string(y_offset));
    world_from("world sky=4\n"
               "sector A floor=0 ceiling=64 floor_tex=2 ceiling_tex=3 wall=10 outline 0,0 0,256 256,256 256,0\n");
    for (int32_t i = 0; i < p.mode8.walls.count(); ++i) p.mode8.walls[i].texture_y = world::to_fixed(y_offset);
    place_camera(64, 128);
    draw();
    // The far wall 192 units ahead, from the ceiling's row to the floor's.
    const double yc = exact_row(64, 192), yf = exact_row(0, 192), step = 64 / (yf - yc);
    int checked = 0;
    for (int y = int(std::floor(yc)); y < int(std::floor(yf)); ++y) {
      const double v = (y + 1 - yc) * step + y_offset;
      if (near_whole(v)) continue;
      EXPECT_EQ(screen(160, y), light(0)[kFirstRowColour + wrap64(v)]) << "row " << y;
      ++checked;
    }
    EXPECT_GT(checked, 40);
    EXPECT_EQ(screen(160, int(std::floor(yc)) - 1), kCeiling);
    EXPECT_EQ(screen(160, int(std::floor(yf))), kFloor);
  }
}

TEST_F(ViewsSteps, PortalTextureColumnsHaveNoExtraColumn) {
  // One-sided walls show texture column u + 1 of the position u along them;
  // the parts of a portal show column u itself.
  for (int32_t x_offset : {0, 5, 70}) {
    SCOPED_TRACE("x offset " + std::to_string(x_offset));
    world_from(step_rooms("upper=11 lower=11 x_offset=" + std::to_string(x_offset)));
    place_camera(64, 128);
    draw();
    const double k = 160.0 / kPh;
    int checked = 0;
    for (int x = 40; x < 280; x += 9) {
      // Where the column's ray meets the portal 64 units ahead, measured
      // from the portal's start at y = 256.
      const double along = 256 - (128 + k * 64 * (1 - 2.0 * x / 320));
      if (near_whole(along)) continue;
      const uint8_t expected = light(0)[kFirstColumnColour + wrap64(along + x_offset)];
      EXPECT_EQ(screen(x, 70), expected) << "upper part, column " << x;
      EXPECT_EQ(screen(x, 195), expected) << "lower part, column " << x;
      ++checked;
    }
    EXPECT_GT(checked, 20);
  }
}

}  // namespace
}  // namespace ornqx::test
