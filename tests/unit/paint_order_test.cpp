// The screen layer: depth order and ties, which processes are painted, the
// mouse pointer, angle tables, resolution, regions and recorded boxes.
#include <climits>

#include "paint_fixture.h"
#include "render/drawings.h"
#include "render/paint.h"
#include "render/texts.h"

namespace ornqx::test {
namespace {

using PaintOrder = PaintFixture;

TEST_F(PaintOrder, DeeperFirstAndLowerBlockFirstOnTies) {
  struct Case {
    int32_t z0, z1;
    uint8_t on_top;
  };
  // Block 0 shows colour 1, block 1 colour 2, on the same pixels.
  for (const Case& c : {Case{0, 0, 2}, Case{5, 0, 2}, Case{0, 5, 1}, Case{-7, -7, 2}, Case{INT_MAX, INT_MAX - 1, 2}}) {
    std::fill(p.screen.composition.begin(), p.screen.composition.end(), 0);
    process(0, graphic(4, 4, 1), 50, 50, c.z0);
    process(1, graphic(4, 4, 2), 50, 50, c.z1);
    paint();
    EXPECT_EQ(screen(50, 50), c.on_top) << "z " << c.z0 << ", " << c.z1;
  }
}

TEST_F(PaintOrder, TextAndDrawingLayersWinTiesAndArePaintedFirst) {
  init_fonts(p);
  system_font(p);
  init_texts(p);
  init_drawings(p);
  call(builtin::write, {0, 20, 20, 0, 'W'});
  mem(global::text_depth) = 0;
  paint();
  // Where the text's ink is.
  int tx = -1, ty = -1;
  for (int y = 18; y < 34 && tx < 0; ++y)
    for (int x = 18; x < 34; ++x)
      if (screen(x, y) != 0) {
        tx = x, ty = y;
        break;
      }
  ASSERT_GE(tx, 0);
  const uint8_t ink = screen(tx, ty);
  struct Case {
    int32_t process_z, text_depth, drawing_depth;
    uint8_t shown;
  };
  // Process colour 1, filled box colour 200 over the same pixels.
  // (A process at depth 1000 lies behind both layers; drawing depth
  // -1000000 means no drawing.)
  for (const Case& c : {Case{0, 0, -1000000, 1}, Case{0, -1, -1000000, ink}, Case{0, 1, -1000000, 1},
                        Case{1000, 5, 5, ink}, Case{1000, 5, 4, 200}, Case{1000, 4, 5, ink},
                        Case{5, 9, 5, 1}}) {
    std::fill(p.screen.composition.begin(), p.screen.composition.end(), 0);
    init_drawings(p);
    if (c.drawing_depth != -1000000) call(builtin::draw, {3, 200, 15, 0, 16, 16, 40, 40});
    process(0, graphic(16, 16, 1, 0, 0), 18, 18, c.process_z);
    mem(global::text_depth) = c.text_depth;
    mem(global::drawing_depth) = c.drawing_depth;
    paint();
    EXPECT_EQ(screen(tx, ty), c.shown) << "process " << c.process_z << " text " << c.text_depth
                                      << " drawing " << c.drawing_depth;
  }
}

TEST_F(PaintOrder, WhichProcessesArePainted) {
  struct Case {
    int32_t status, coord_type, z;
    bool painted;
  };
  const int32_t g = graphic(2, 2, 7);
  for (const Case& c : {Case{status::alive, 0, 0, true}, Case{status::frozen, 0, 0, true},
                        Case{status::sleeping, 0, 0, false}, Case{status::killed, 0, 0, false},
                        Case{status::alive, 1, 0, false}, Case{status::alive, 0, INT_MIN, false}}) {
    std::fill(p.screen.composition.begin(), p.screen.composition.end(), 0);
    process(0, g, 10, 10, c.z);
    slot_of(0, slot::status) = c.status;
    slot_of(0, slot::coord_type) = c.coord_type;
    paint();
    EXPECT_EQ(screen(10, 10) == 7, c.painted) << "status " << c.status << " coord " << c.coord_type;
    EXPECT_EQ(slot_of(0, slot::executed), c.painted ? 1 : 0);
  }
  // No graphic: not drawn, but done, with no box.
  process(0, 0, 10, 10, 0);
  paint();
  EXPECT_EQ(slot_of(0, slot::executed), 1);
  EXPECT_EQ(slot_of(0, slot::box_x1), -1);
}

TEST_F(PaintOrder, MousePointerWinsTiesAndIsPaintedWithoutErrors) {
  const int32_t pointer = graphic(3, 3, 9, 0, 0);
  process(0, graphic(3, 3, 1, 0, 0), 20, 20, 4);
  int32_t* m = &mem(global::mouse);
  namespace f = global::mouse_field;
  m[f::x] = 20, m[f::y] = 20, m[f::graph] = pointer, m[f::size] = 100, m[f::region] = 0;
  struct Case {
    int32_t mouse_z;
    uint8_t on_top;
  };
  for (const Case& c : {Case{4, 1}, Case{5, 1}, Case{3, 9}}) {
    m[f::z] = c.mouse_z;
    paint();
    EXPECT_EQ(screen(20, 20), c.on_top) << "mouse z " << c.mouse_z;
    EXPECT_TRUE(p.paint.mouse_box_set);
    EXPECT_EQ(p.paint.mouse_box[2], 22);
  }
  // A pointer with graphic 0 or a missing graphic is simply not shown.
  for (int32_t graph : {0, 1500}) {
    m[f::graph] = graph;
    paint();
    EXPECT_FALSE(p.paint.mouse_box_set);
  }
}

TEST_F(PaintOrder, AngleTableChoosesGraphicAndWritesSlotsBack) {
  const int32_t g[4] = {graphic(3, 1, 11, 0, 0), graphic(3, 1, 12, 0, 0), graphic(3, 1, 13, 0, 0),
                        graphic(3, 1, 14, 0, 0)};
  pixels_of(0, g[3])[0] = 40;  // the last graphic shows its mirroring
  const int32_t table = 30000;
  mem(table) = 4;
  for (int i = 0; i < 4; ++i) mem(table + 1 + i) = g[i];
  mem(table + 4) = -g[3];
  process(0, 0, 100, 100, 0);
  slot_of(0, slot::angle_graphs) = table;
  struct Case {
    int32_t angle, reduced, graph;
    bool mirrored;
  };
  for (const Case& c : {Case{100000, 100000, g[1], false}, Case{350000, 350000, g[0], false},
                        Case{-10000, 350000, g[0], false}, Case{720000 + 200000, 200000, g[2], false},
                        Case{280000, 280000, g[3], true}, Case{0, 0, g[0], false}}) {
    std::fill(p.screen.composition.begin(), p.screen.composition.end(), 0);
    slot_of(0, slot::angle) = c.angle;
    paint();
    EXPECT_EQ(slot_of(0, slot::graph), c.graph) << "angle " << c.angle;
    EXPECT_EQ(slot_of(0, slot::angle), c.reduced);
    EXPECT_EQ(slot_of(0, slot::flags) & 1, c.mirrored ? 1 : 0);
    // Drawn unrotated; mirrored about the centre (0, 0) it extends left.
    if (c.mirrored) EXPECT_EQ(screen(100, 100), 40);
    else EXPECT_EQ(screen(102, 100), c.graph == g[3] ? 14 : 11 + (c.graph - g[0]));
  }
  // Tables of no entries or more than 256 are not drawn.
  for (int32_t n : {0, 257, -1}) {
    std::fill(p.screen.composition.begin(), p.screen.composition.end(), 0);
    mem(table) = n;
    paint();
    EXPECT_EQ(screen(100, 100), 0);
  }
}

TEST_F(PaintOrder, ResolutionDividesThePosition) {
  process(0, graphic(1, 1, 5, 0, 0), 1234, 567, 0);
  slot_of(0, slot::resolution) = 10;
  paint();
  EXPECT_EQ(screen(123, 56), 5);
  EXPECT_EQ(slot_of(0, slot::box_x0), 123);
}

TEST_F(PaintOrder, RegionsClipAndLimitTheRecordedBox) {
  p.screen.region[3] = {10, 20, 30, 40};
  const int32_t g = graphic(8, 8, 6, 0, 0);
  process(0, g, 16, 36, 0);
  slot_of(0, slot::region) = 3;
  paint();
  EXPECT_EQ(screen(19, 39), 6);
  EXPECT_EQ(screen(20, 39), 0);
  EXPECT_EQ(screen(19, 40), 0);
  // The far limits are kept as stored, one past the region.
  EXPECT_EQ(slot_of(0, slot::box_x0), 16);
  EXPECT_EQ(slot_of(0, slot::box_x1), 20);
  EXPECT_EQ(slot_of(0, slot::box_y1), 40);
  // Wholly outside the region: nothing drawn, nothing recorded.
  std::fill(p.screen.composition.begin(), p.screen.composition.end(), 0);
  slot_of(0, slot::x) = 100;
  paint();
  EXPECT_EQ(slot_of(0, slot::box_x1), -1);
  for (uint8_t v : p.screen.composition) ASSERT_EQ(v, 0);
  // A region left beyond a smaller screen never lets a painter past the buffer.
  p.screen.region[3] = {300, 900, 190, 700};
  slot_of(0, slot::x) = 316, slot_of(0, slot::y) = 196;
  paint();
  EXPECT_EQ(screen(319, 199), 6);
}

TEST_F(PaintOrder, PutSpriteErrorsAndEmptyRegions) {
  const int32_t g = graphic(4, 4, 3);
  std::vector<uint8_t> dest(16 * 16, 0);
  struct Case {
    int32_t file, graph, error;
  };
  for (const Case& c : {Case{64, g, 109}, Case{-1, g, 109}, Case{0, 0, 110}, Case{0, 2000, 110},
                        Case{1, 999, 111}, Case{1, 1000, 110}, Case{0, 1999, 121}}) {
    ::testing::internal::CaptureStderr();
    bool exited = false;
    try {
      put_sprite(p, c.file, c.graph, 8, 8, 0, 100, 0, -1, dest.data(), 16, 16);
    } catch (const PlayerExit&) {
      exited = true;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(exited);
    EXPECT_NE(err.find("error " + std::to_string(c.error) + ":"), std::string::npos) << err;
  }
  // Region 5 beyond the destination: nothing drawn and no error, even for a
  // graphic that does not exist.
  p.screen.region[5] = {40, 60, 0, 10};
  put_sprite(p, 0, g, 8, 8, 0, 100, 0, 5, dest.data(), 16, 16);
  put_sprite(p, 0, 1999, 8, 8, 0, 100, 0, 5, dest.data(), 16, 16);
  for (uint8_t v : dest) ASSERT_EQ(v, 0);
  put_sprite(p, 0, g, 8, 8, 0, 100, 0, 0, dest.data(), 16, 16);
  EXPECT_EQ(dest[6 * 16 + 6], 3);
  EXPECT_EQ(dest[10 * 16 + 10], 0);
}

TEST_F(PaintOrder, ScrollProcessesAreClippedToTheirWindowAndPlacedOnThePlane) {
  // As the scroll painter shows its processes: window (100, 50) 50 x 30,
  // showing the plane from (1000, 2000); the region slot is not used.
  process(0, graphic(80, 4, 6, 0, 0), 1010, 2005, 0);
  slot_of(0, slot::coord_type) = 1;
  slot_of(0, slot::region) = 7;
  p.screen.region[7] = {0, 1, 0, 1};
  p.paint.scroll_view = {true, 100, 50, 50, 30, 1000, 2000};
  p.paint.painted_process = block(0);
  paint_process(p);
  EXPECT_EQ(screen(110, 55), 6);
  EXPECT_EQ(screen(149, 58), 6);
  EXPECT_EQ(screen(150, 55), 0);
  EXPECT_EQ(screen(109, 55), 0);
  EXPECT_EQ(slot_of(0, slot::box_x1), -1);  // only screen processes record a box
}

TEST_F(PaintOrder, PaintedBoxesAreMarkedForTheRestore) {
  // A process box and the mouse pointer's box become dirty spans; a process
  // that drew nothing and a hidden pointer mark nothing.
  process(0, graphic(6, 3, 2, 0, 0), 40, 10, 0);
  process(1, 0, 100, 100, 0);
  int32_t* m = &mem(global::mouse);
  namespace f = global::mouse_field;
  m[f::x] = 200, m[f::y] = 11, m[f::z] = 0, m[f::graph] = graphic(4, 2, 3, 0, 0), m[f::size] = 100;
  paint();
  clear_dirty_spans(p.screen);
  mark_painted_boxes(p, false);
  for (int row = 0; row < 200; ++row) {
    const ScanRow& r = p.screen.scan[row];
    if (row >= 10 && row <= 12) {
      EXPECT_EQ(r.f_start, 40) << row;
      EXPECT_EQ(r.f_len, 6) << row;
    } else {
      EXPECT_EQ(r.f_len, 0) << row;
    }
    EXPECT_EQ(r.s_len, row >= 11 && row <= 12 ? 4 : 0) << row;
  }
  EXPECT_EQ(p.screen.scan[11].s_start, 200);
}

}  // namespace
}  // namespace ornqx::test
