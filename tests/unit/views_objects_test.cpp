// Objects in views: drawn whole in front of every wall, cut along the edge
// of a nearer wall, mixed through the translucency table; and a crowd
// beyond the draw lists' limits, drawn without failing and without a pixel
// outside the view's region.
#include <gtest/gtest.h>

#include <cmath>

#include "views_fixture.h"

namespace ornqx::test {
namespace {

constexpr uint8_t kWall = 30, kFloor = 10, kCeiling = 20, kSky = 50, kBody = 61, kPillar = 34;

struct ViewsObjects : ViewFixture {
  void SetUp() override {
    ViewFixture::SetUp();
    // Graphic 6: 16 x 16, a transparent border 4 texels wide round a body.
    mkres::Graphic framed = mkres::solid(16, 16, 0);
    framed.code = 6;
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) framed.pixels[size_t(y * 16 + x)] = kBody;
    mkres::Graphic body = mkres::solid(16, 32, kBody);
    body.code = 7;
    textures({solid(1, 64, kWall), solid(2, 64, kFloor), solid(3, 64, kCeiling), solid(4, 32, kSky),
              solid(5, 64, kPillar), framed, body});
    world_from("world sky=4\n"
               "point a 0 0\npoint b 0 256\npoint c 256 256\npoint d 256 0\npoint e 160 200\npoint f 160 128\n"
               "sector room floor=0 ceiling=64 floor_tex=2 ceiling_tex=3\n"
               "wall a b front=room middle=1\nwall b c front=room middle=1\n"
               "wall c d front=room middle=1\nwall d a front=room middle=1\n"
               // A wall facing the camera over the left half of the view.
               "wall e f front=room middle=5\n");
    place_camera(64, 128);
  }
};

TEST_F(ViewsObjects, ObjectInFrontOfEveryWallIsDrawnWholeOverTheFloor) {
  // 100 units ahead and 28 to the right: its middle at column 160 x (1 +
  // 28 / (100 tan 36)), its 32 texel rows from its base on the floor up.
  object(164, 100, 0, 0, 7);
  draw();
  const int x = static_cast<int>(160 * (1 + 28 / (100 * std::tan(36 * M_PI / 180))));
  const double top = row_of_height(31, 100, 48, 99), bottom = top + 32 * (row_of_height(0, 100, 48, 99) - 99) / 48;
  for (int column : {x - 12, x, x + 12}) {
    SCOPED_TRACE("column " + std::to_string(column));
    EXPECT_EQ(run_of(column, kBody), std::make_pair(static_cast<int>(top), static_cast<int>(bottom)));
    EXPECT_EQ(screen(column, static_cast<int>(bottom) + 1), kFloor);
  }
}

TEST_F(ViewsObjects, ObjectBehindANearerWallIsCutAlongItsEdge) {
  object(224, 128, 20, 0, 7);
  draw();
  // The wall covers the columns left of the view's middle, the object is
  // centred on it: its left half is hidden, its right half shows.
  for (int x = 150; x < 160; ++x) EXPECT_EQ(screen(x, 95), kPillar) << "column " << x;
  for (int x = 161; x < 168; ++x) EXPECT_EQ(screen(x, 95), kBody) << "column " << x;
}

TEST_F(ViewsObjects, TranslucentObjectMixesWithTheWallAndItsTransparentTexelsLeaveIt) {
  world::Object& o = object(160 + 64, 64, 40, 0, 6);
  o.point->y = to_fixed(64);
  o.flags |= world::object_flag::translucent;
  // Seen 160 units ahead to the right of the wall over the left half.
  draw();
  // Find the object's columns: those whose row 100 is no longer the wall.
  int mixed = 0, plain = 0;
  const uint8_t blend = ghost_table(p)[kBody * 256 + kWall];
  ASSERT_NE(blend, kWall);
  for (int x = 160; x < 320; ++x) {
    const uint8_t c = screen(x, 97);
    EXPECT_TRUE(c == kWall || c == blend) << "column " << x << " shows " << int(c);
    mixed += c == blend;
    plain += c == kWall;
  }
  EXPECT_GT(mixed, 3);
  EXPECT_GT(plain, 100);
  // Without translucency the body covers the wall and the border still does not.
  o.flags &= ~world::object_flag::translucent;
  draw();
  int body = 0;
  for (int x = 160; x < 320; ++x) body += screen(x, 97) == kBody;
  EXPECT_EQ(body, mixed);
}

TEST_F(ViewsObjects, ObjectTexelsFollowItsRowsAndColumnsAndItsMirror) {
  // Sprites 16 x 32 whose texel rows, or columns, are numbered by colour.
  constexpr uint8_t kFirstRow = 100, kFirstColumn = 170;
  ViewFixture::textures({solid(1, 64, kWall), solid(2, 64, kFloor), solid(3, 64, kCeiling), solid(4, 32, kSky),
                         numbered(8, 16, 32, kFirstRow, true), numbered(9, 16, 32, kFirstColumn, false)});
  world_from("world sky=4\n"
             "sector room floor=0 ceiling=64 floor_tex=2 ceiling_tex=3 wall=1 outline 0,0 0,256 256,256 256,0\n");
  place_camera(64, 128);
  auto near_whole = [](double v) { return std::fabs(v - std::round(v)) < 0.02; };
  // 128 units straight ahead, its base on the floor: 32 texel rows from
  // its top at height 31 over 32 x Pv / 128 screen rows; 8 units to
  // either side of the middle column, its texture starting at the first
  // whole column the left edge reaches.
  const double pv = 160 * 1.37639 * (4.0 / 3.0) * (200.0 / 320.0), scale = pv / 128;
  const double top = 99 + (48 - 31) * scale, bottom = top + 32 * scale, step = 32 / (bottom - top);
  const double kd = 128 / 1.37639, cw = 2 * kd / 320;
  const int first = static_cast<int>((kd - 8) / cw), end = static_cast<int>((kd + 8) / cw);
  {
    SCOPED_TRACE("rows");
    world::Object& o = object(192, 128, 0, 0, 8);
    draw();
    for (int y = 100; y < 180; ++y) {
      const double v = (y + 1 - top) * step;
      if (y < int(top) || y >= int(bottom)) {
        EXPECT_EQ(screen(160, y), y < int(top) ? kWall : kFloor) << "row " << y;
      } else if (!near_whole(v)) {
        EXPECT_EQ(screen(160, y), light(0)[kFirstRow + int(v)]) << "row " << y;
      }
    }
    o.texture = nullptr;
  }
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "columns, mirrored" : "columns");
    world::Object& o = object(192, 128, 0, 0, 9);
    o.mirror = mirrored;
    draw();
    int checked = 0;
    for (int x = first; x < end; ++x) {
      const double u = (x - first) * cw;
      if (near_whole(u)) continue;
      const int texel = mirrored ? 15 - int(u) : int(u);
      EXPECT_EQ(screen(x, 150), light(0)[kFirstColumn + texel]) << "column " << x;
      ++checked;
    }
    EXPECT_GT(checked, 20);
    EXPECT_EQ(screen(first - 1, 150), kFloor);
    EXPECT_EQ(screen(end, 150), kFloor);
    o.texture = nullptr;
  }
}

TEST_F(ViewsObjects, WallOfASectorWhoseCeilingLiesBelowItsFloorStillHidesWhatIsBehind) {
  // Floor 40 over ceiling 20: in the columns of the narrow wall 128 units
  // ahead, the floor's row (110) lies above the ceiling's (139). The wall
  // still closes those columns, so the wider object behind it shows only
  // beside it.
  world_from("world sky=4\n"
             "point a 0 0\npoint b 0 256\npoint c 256 256\npoint d 256 0\npoint e 192 126\npoint f 192 130\n"
             "sector room floor=40 ceiling=20 floor_tex=2 ceiling_tex=3\n"
             "wall a b front=room middle=1\nwall b c front=room middle=1\n"
             "wall c d front=room middle=1\nwall d a front=room middle=1\n"
             "wall f e front=room middle=5 flags=4\n");
  place_camera(64, 128);
  object(220, 128, 0, 0, 7);
  draw();
  const double k = 160.0 / (160 * 1.37639);
  const int wall_left = static_cast<int>(160 * (1 - 2 / (k * 128))) + 1;  // 2 units left of the centre
  for (int y : {122, 130, 137}) {
    SCOPED_TRACE("row " + std::to_string(y));
    EXPECT_NE(screen(160, y), kBody) << "seen through the wall";
    EXPECT_NE(screen(wall_left + 1, y), kBody) << "seen through the wall";
    EXPECT_EQ(screen(wall_left - 6, y), kBody) << "beside the wall";
  }
  EXPECT_EQ(p.mode8.drawing.closed, 320);
}

TEST_F(ViewsObjects, MoreRecordsThanTheListsHoldDrawWithoutFailingInsideTheRegion) {
  // 1100 objects side by side across the view, each many columns wide.
  for (int i = 0; i < 1100; ++i) object(150 + (i % 50) * 2, 40 + (i / 50) * 8, 0, 0, 7);
  draw(32, 0, 40, 30, 200, 120);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (x < 40 || x >= 240 || y < 30 || y >= 150) {
        ASSERT_EQ(screen(x, y), kUntouched) << x << ", " << y;
      }
  EXPECT_GT(count_of(kBody), 0);
  EXPECT_LE(p.mode8.drawing.records_used, world::kMaxDrawRecords);
  EXPECT_LE(p.mode8.drawing.masked_used, world::kMaxMaskedSpans);
}

TEST_F(ViewsObjects, MoreWallsInViewThanTheListHoldsDrawWithoutFailing) {
  // 1200 short walls facing the camera in a block ahead of it (flag 4:
  // point location passes them by).
  std::string text = "world sky=4\npoint a 0 0\npoint b 0 256\npoint c 256 256\npoint d 256 0\n"
                     "sector room floor=0 ceiling=64 floor_tex=2 ceiling_tex=3\n"
                     "wall a b front=room middle=1\nwall b c front=room middle=1\n"
                     "wall c d front=room middle=1\nwall d a front=room middle=1\n";
  for (int i = 0; i < 1200; ++i) {
    const int x = 150 + (i % 30) * 3, y = 70 + (i / 30) * 3;
    text += "point p" + std::to_string(i) + "a " + std::to_string(x) + " " + std::to_string(y + 2) + "\n";
    text += "point p" + std::to_string(i) + "b " + std::to_string(x) + " " + std::to_string(y) + "\n";
    text += "wall p" + std::to_string(i) + "a p" + std::to_string(i) + "b front=room middle=5 flags=4\n";
  }
  world_from(text);
  place_camera(64, 128);
  draw(32, 0, 40, 30, 200, 120);
  EXPECT_EQ(p.mode8.drawing.records_used, world::kMaxDrawRecords);
  EXPECT_GT(count_of(kPillar), 1000);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 40 && x < 240 && y >= 30 && y < 150;
      ASSERT_EQ(screen(x, y) == kUntouched, !inside) << x << ", " << y;
    }
}

}  // namespace
}  // namespace ornqx::test
