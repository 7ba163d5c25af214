// Painting mode 7 windows: the floor's projection, the sky left untouched,
// what shows outside the floor graphic, the camera, and the sprites that
// stand on the floor.
#include <algorithm>

#include "mode7_fixture.h"

namespace ornqx::test {
namespace {

using Mode7Paint = Mode7Fixture;

// A 256 x 256 floor whose every pixel holds its column (or its row).
int32_t ramp_floor(Mode7Fixture& f, bool by_row) {
  const int32_t g = f.graphic(256, 256, 0);
  uint8_t* px = f.pixels_of(0, g);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) px[y * 256 + x] = static_cast<uint8_t>(by_row ? y : x);
  return g;
}

TEST_F(Mode7Paint, FloorRowsShowTheDistanceTheyLookAtAndTheSkyIsUntouched) {
  // Eye height 32 with focus 256 on a 320-wide window: window row r below the
  // horizon (100) looks at floor distance 2048 / (r - 99) in front of the eye.
  struct Case {
    int32_t angle, x, y;
    bool by_row;
    int sign;  // +1: column grows with distance; -1: row shrinks with it
    int32_t base;
  };
  for (const Case& c : {Case{0, 0, 128, false, 1, 0}, Case{90000, 128, 255, true, -1, 255},
                        Case{360000, 0, 128, false, 1, 0}}) {
    SCOPED_TRACE(c.angle);
    const int32_t floor = ramp_floor(*this, c.by_row);
    window(0, floor, 0, c.x, c.y, c.angle);
    m7(0, m7_field::colour) = 250;
    clear_screen(77);
    paint();
    for (int r = 0; r < 100; ++r)
      for (int x = 0; x < 320; x += 53) ASSERT_EQ(screen(x, r), 77) << "sky row " << r;
    for (int r : {120, 150, 199}) {
      // The centre column looks straight ahead from the eye.
      const int64_t d = 32 * 16384 / (r - 99);
      const int32_t ahead = static_cast<int32_t>((256 * d) >> 16);
      EXPECT_NEAR(screen(160, r), c.base + c.sign * ahead, 1) << "row " << r;
    }
    // Far rows look past the floor's end: the outside colour.
    EXPECT_EQ(screen(160, 100), 250);
  }
}

TEST_F(Mode7Paint, OutsideTheFloorShowsTheOutsideGraphicRepeatedOrTheColour) {
  const int32_t floor = graphic(64, 64, 5);
  const int32_t tile = graphic(2, 2, 0);
  uint8_t* t = pixels_of(0, tile);
  t[0] = 10, t[1] = 11, t[2] = 12, t[3] = 13;
  const int32_t wide = graphic(100, 4, 3);  // not a power of two: not used
  struct Case {
    int32_t outside;
    bool tiled;
  };
  for (const Case& c : {Case{tile, true}, Case{0, false}, Case{wide, false}}) {
    window(0, floor, c.outside, 10, 32, 0);
    m7(0, m7_field::colour) = 0;  // colour 0 is written too, not transparent
    clear_screen(77);
    paint();
    // Row 199 looks 20 pixels ahead: on the floor. Row 101 looks past it.
    EXPECT_EQ(screen(160, 199), 5);
    for (int x = 0; x < 320; ++x) {
      const uint8_t v = screen(x, 101);
      if (c.tiled)
        ASSERT_TRUE(v >= 10 && v <= 13) << x;
      else
        ASSERT_EQ(v, 0) << x;
    }
  }
}

TEST_F(Mode7Paint, NothingIsDrawnWithoutALiveCameraAndTheCameraAngleIsReduced) {
  const int32_t floor = graphic(64, 64, 5);
  window(0, floor, 0, 10, 32, 0);
  for (int32_t camera : {0, block(1), block(0) + 1, -5}) {
    m7(0, m7_field::camera) = camera;
    clear_screen(77);
    paint();
    EXPECT_EQ(screen(160, 199), 77) << camera;
  }
  m7(0, m7_field::camera) = block(kCamera);
  struct Case {
    int32_t angle, reduced;
  };
  for (const Case& c : {Case{0, 0}, Case{360000, 360000}, Case{360001, 1}, Case{720001, 1},
                        Case{-1, 359999}, Case{-360000, 0}, Case{INT32_MIN, INT32_MIN % 360000 + 360000},
                        Case{INT32_MAX, (INT32_MAX - 1) % 360000 + 1}}) {
    slot_of(kCamera, slot::angle) = c.angle;
    paint();
    EXPECT_EQ(slot_of(kCamera, slot::angle), c.reduced) << c.angle;
  }
}

TEST_F(Mode7Paint, WindowPartlyOffTheScreenIsClipped) {
  const int32_t floor = graphic(64, 64, 5);
  window(0, floor, 0, 10, 32, 0);
  // The region keeps a size larger than the screen after a mode change.
  p.mode7.windows[0].x = -100, p.mode7.windows[0].y = -50;
  p.mode7.windows[0].width = 1000, p.mode7.windows[0].height = 900;
  clear_screen(77);
  paint();
  EXPECT_EQ(screen(319, 199), 5);
}

// Sprites: the camera at (1000, 1000) looking along +x with the eye on it;
// a sprite 100 pixels ahead stands at the centre column, its feet on row 120.
struct Mode7Sprites : Mode7Fixture {
  int32_t floor = 0;
  void SetUp() override {
    Mode7Fixture::SetUp();
    floor = graphic(4, 4, 1);
    window(0, floor, 0, 1000, 1000, 0);
    m7(0, m7_field::colour) = 1;
  }
};

TEST_F(Mode7Sprites, SpriteAheadStandsOnItsFeetAtTheCentre) {
  floor_process(1, graphic(10, 10, 7), 1100, 1000);
  clear_screen(0);
  paint();
  EXPECT_EQ(screen(160, 118), 7);
  EXPECT_EQ(screen(160, 122), 1);  // below its feet, the floor
  EXPECT_EQ(screen(160, 110), 1);  // above its head (6 pixels tall)
  // Behind the camera: not drawn.
  slot_of(1, slot::x) = 900;
  clear_screen(0);
  paint();
  for (int y = 100; y < 200; ++y) ASSERT_EQ(screen(160, y), 1) << y;
}

TEST_F(Mode7Sprites, SpriteToTheSideIsOffsetAndClippedToTheWindow) {
  // 100 ahead and 50 to the right (floor y grows to the window's right):
  // lateral 800 sixteenths at depth 1600 puts it 128 columns right of centre.
  floor_process(1, graphic(10, 10, 7), 1100, 1050);
  clear_screen(0);
  paint();
  EXPECT_EQ(screen(288, 118), 7);
  EXPECT_EQ(screen(160, 118), 1);
  // In a window of columns 0..199, a wide sprite standing on its right edge
  // is cut there.
  // (Restarting the window removes the processes that stood only on it:
  // the camera is placed again, in blocks that count as in use again.)
  define_region(p, 1, 0, 0, 200, 200);
  const int32_t blocks_in_use = p.vm.last_block;
  call(builtin::start_mode7, {0, 0, floor, 0, 1, 100});
  p.vm.last_block = blocks_in_use;
  floor_process(kCamera, 0, 1000, 1000);
  floor_process(1, graphic(40, 10, 7), 1100, 1061);
  clear_screen(0);
  paint();
  EXPECT_EQ(screen(199, 110), 7);
  for (int x = 200; x < 320; ++x) ASSERT_EQ(screen(x, 110), 0) << x;
}

TEST_F(Mode7Sprites, EqualDepthDrawsTheGreaterZFirst) {
  struct Case {
    int32_t z1, z2;
    uint8_t on_top;
  };
  for (const Case& c : {Case{5, 1, 8}, Case{1, 5, 7}, Case{3, 3, 8}}) {
    floor_process(1, graphic(10, 10, 7), 1100, 1000, c.z1);
    floor_process(2, graphic(10, 10, 8), 1100, 1000, c.z2);
    paint();
    EXPECT_EQ(screen(160, 118), c.on_top) << c.z1 << " " << c.z2;
  }
}

TEST_F(Mode7Sprites, WhichSpritesAreDrawn) {
  // A sprite with an angle table gets its graphic written only when drawn.
  const int32_t table = 30000, shown = graphic(2, 2, 9);
  mem(table) = 1, mem(table + 1) = shown;
  struct Case {
    int32_t x, y, resolution, view_mask, status;
    bool drawn;
  };
  // Resolution 16 places the sprite in sixteenths: the eye is at 16000, 16000.
  for (const Case& c : {Case{16000, 16000, 16, 0, status::alive, false},   // at the eye
                        Case{16031, 16000, 16, 0, status::alive, false},   // depth 31
                        Case{16032, 16000, 16, 0, status::alive, true},
                        Case{16000 + 44800, 16000, 16, 0, status::alive, true},
                        Case{16000 + 44801, 16000, 16, 0, status::alive, false},
                        Case{16000 + 30000, 16000 + 14801, 16, 0, status::alive, false},
                        Case{1100, 1000, 0, 0, status::frozen, true},
                        Case{1100, 1000, 0, 0, status::sleeping, false},
                        Case{1100, 1000, 0, 2, status::alive, false},  // window 1 only
                        Case{1100, 1000, 0, 3, status::alive, true}}) {
    floor_process(1, 0, c.x, c.y);
    slot_of(1, slot::resolution) = c.resolution;
    slot_of(1, slot::view_mask) = c.view_mask;
    slot_of(1, slot::status) = c.status;
    slot_of(1, slot::angle_graphs) = table;
    paint();
    EXPECT_EQ(slot_of(1, slot::graph), c.drawn ? shown : 0) << c.x << " " << c.y;
  }
}

TEST_F(Mode7Sprites, AngleTableEntryFollowsTheDirectionSeenFrom) {
  // Eight directions; seen from behind (angle 180 degrees, k = 3072 + ...)
  // gives entry 6; k = 4000 wraps to entry 0. Negative entries mirror.
  const int32_t table = 30000;
  mem(table) = 8;
  for (int i = 0; i < 8; ++i) mem(table + 1 + i) = 100 + i;
  struct Case {
    int32_t angle, graph;
    bool mirrored;
  };
  for (const Case& c : {Case{190000, 106, false}, Case{261600, 100, false}, Case{0, 102, false},
                        Case{-90000, 100, false}, Case{90000, 104, false}}) {
    floor_process(1, 0, 1100, 1000);
    slot_of(1, slot::angle_graphs) = table;
    slot_of(1, slot::angle) = c.angle;
    slot_of(1, slot::flags) = 1;
    paint();
    EXPECT_EQ(slot_of(1, slot::graph), c.graph) << c.angle;
    EXPECT_EQ(slot_of(1, slot::flags), 0) << c.angle;
  }
  mem(table + 7) = -106;
  floor_process(1, 0, 1100, 1000);
  slot_of(1, slot::angle_graphs) = table;
  slot_of(1, slot::angle) = 190000;
  paint();
  EXPECT_EQ(slot_of(1, slot::graph), 106);
  EXPECT_EQ(slot_of(1, slot::flags), 1);
}

}  // namespace
}  // namespace ornqx::test

namespace ornqx::test {
namespace {

TEST_F(Mode7Paint, GraphicsUnloadedWhileTheWindowIsOnAreNoLongerRead) {
  const int32_t floor = graphic(64, 64, 5), tile = graphic(2, 2, 6);
  window(0, floor, tile, 10, 32, 0);
  unload_runtime_graphic(p, tile);
  clear_screen(77);
  m7(0, m7_field::colour) = 9;
  paint();
  EXPECT_EQ(screen(160, 199), 5);
  EXPECT_EQ(screen(160, 101), 9);  // the outside colour instead
  unload_runtime_graphic(p, floor);
  clear_screen(77);
  paint();
  EXPECT_EQ(screen(160, 199), 77);
}

TEST_F(Mode7Paint, AbsurdSettingsStayInsideTheScreen) {
  const int32_t floor = graphic(64, 64, 5), tile = graphic(4, 4, 6), man = graphic(3, 3, 7);
  const int32_t big = INT32_MAX, small = INT32_MIN;
  struct Case {
    int32_t focus, height, distance, horizon, x, y, resolution, size, sprite_height;
  };
  for (const Case& c : {Case{big, big, big, 0, big, small, 0, big, small}, Case{small, small, small, big, small, big, 1, small, big},
                        Case{big, -1, 0, small, 0, 0, big, 100, 0}, Case{0, 1, big, 199, big, big, -1, big, big},
                        Case{1, small, 1, 100, 17, 17, 0, 1000000, -1000000}}) {
    window(0, floor, tile, c.x, c.y, 12345);
    m7(0, m7_field::focus) = c.focus;
    m7(0, m7_field::height) = c.height;
    m7(0, m7_field::distance) = c.distance;
    m7(0, m7_field::horizon) = c.horizon;
    slot_of(kCamera, slot::resolution) = c.resolution;
    for (int i = 1; i < 4; ++i) {
      floor_process(i, man, static_cast<int32_t>(std::clamp<int64_t>(int64_t{c.x} + i * 40, small, big)),
                    static_cast<int32_t>(std::clamp<int64_t>(int64_t{c.y} - i * 7, small, big)));
      slot_of(i, slot::size) = c.size;
      slot_of(i, slot::height) = c.sprite_height;
      slot_of(i, slot::resolution) = c.resolution;
    }
    paint();
  }
}

// The floor drawn a row at a time in runs must show, pixel for pixel, what
// stepping every pixel through the floor shows: the floor where the point
// lies on it (columns and rows of the graphic counted in whole units of
// the 16.16 coordinates), the repeating outside graphic elsewhere. Eyes on
// the floor's edges and corners and angles along and across the axes put
// run ends exactly on the edges.
TEST_F(Mode7Paint, FloorRunsShowWhatEveryPixelSteppedThroughTheFloorShows) {
  const int32_t floor = graphic(48, 40, 0), tile = graphic(4, 8, 0);
  uint8_t* fp = pixels_of(0, floor);
  for (int i = 0; i < 48 * 40; ++i) fp[i] = static_cast<uint8_t>(1 + i % 200);
  uint8_t* tp = pixels_of(0, tile);
  for (int i = 0; i < 32; ++i) tp[i] = static_cast<uint8_t>(220 + i);
  window(0, floor, tile, 0, 0, 0);
  m7(0, m7_field::horizon) = 0;
  struct Case {
    int64_t ex, ey;
    int32_t a;
  };
  const int64_t right = int64_t{48} << 16, bottom = -(int64_t{40} << 16);
  for (const Case& c : {Case{0, 0, 0}, Case{right, 0, 1024}, Case{0, bottom, 2048}, Case{right, bottom, 3072},
                        Case{right / 2, bottom / 2, 512}, Case{-65536, 65536, 4096}, Case{right - 1, bottom + 1, 1},
                        Case{12345, -54321, 2047}, Case{right * 3, bottom * 3, 700},
                        Case{right * 2, bottom / 2, 3072}, Case{right / 2, -bottom, 2048},
                        Case{right * 2, -bottom, 2500}, Case{-right, bottom * 2, 1500}}) {
    SCOPED_TRACE(::testing::Message() << "eye " << c.ex << ", " << c.ey << " angle " << c.a);
    clear_screen(0);
    paint_mode7_floor(p, 0, c.ex, int64_t{32} * 16384, c.ey, c.a);
    const int64_t s = p.mode7.sine[c.a], co = p.mode7.cosine[c.a];
    const int64_t f = int64_t{320} * 256 / 320 * 65536, l = -(int64_t{160} << 16);
    for (int r = 0; r < 200; ++r) {
      const int64_t d = int64_t{32} * 16384 / (r + 1);
      const int64_t du = (s * d) >> 24, dv = (co * d) >> 24;
      int64_t u = ((du * l) >> 16) + ((f * dv) >> 16) + c.ex;
      int64_t v = ((l * dv) >> 16) - ((du * f) >> 16) - c.ey;
      for (int x = 0; x < 320; ++x, u += du, v += dv) {
        const int64_t mx = u >> 16, my = v >> 16;
        const uint8_t want = mx >= 0 && mx < 48 && my >= 0 && my < 40 ? fp[my * 48 + mx] : tp[(my & 7) * 4 + (mx & 3)];
        ASSERT_EQ(screen(x, r), want) << "pixel " << x << ", " << r;
      }
    }
  }
}

}  // namespace
}  // namespace ornqx::test
