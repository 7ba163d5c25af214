// collision and out_region: pixel-exact overlap of mirrored, scaled and
// rotated graphics checked against what the rasterisers draw, the scan
// order and cursor, the mouse pointer, which processes take part, and the
// errors.
#include <random>

#include "collision_fixture.h"
#include "runtime/builtin.h"

namespace ornqx::test {
namespace {

using Collide = CollisionFixture;
constexpr int32_t kType = 7;

int32_t collide(Collide& f, int32_t type) { return f.call(builtin::collision, {type}); }

TEST_F(Collide, BoxesSharingOneColumnOrRowMeetWhenTheirPixelsDo) {
  // Caller: 4 x 4 at (10, 10) with its top-left as centre, covering 10..13.
  struct Case {
    int32_t x, y;
    bool clear_edge;  // the candidate's touching column or row is transparent
    bool hit;
  };
  for (const Case& c : {Case{13, 10, false, true}, Case{13, 10, true, false}, Case{10, 13, false, true},
                        Case{10, 13, true, false}, Case{14, 10, false, false}, Case{7, 7, false, true},
                        Case{6, 10, false, false}}) {
    next_frame();
    sprite(0, 1, graphic(4, 4, 1, 0, 0), 10, 10);
    const int32_t g = graphic(4, 4, 2, 0, 0);
    uint8_t* px = pixels_of(0, g);
    if (c.clear_edge) {
      for (int i = 0; i < 4; ++i) (c.x == 13 ? px[i * 4] : px[i]) = 0;
    }
    sprite(1, kType, g, c.x, c.y);
    EXPECT_EQ(collide(*this, kType), c.hit ? block(1) : 0) << c.x << "," << c.y << " clear " << c.clear_edge;
  }
}

TEST_F(Collide, WhoTakesPart) {
  const int32_t g = graphic(8, 8, 1);
  struct Case {
    int32_t type, status, coord_type;
    bool found;
  };
  for (const Case& c : {Case{kType, status::alive, 0, true}, Case{kType, status::frozen, 0, true},
                        Case{kType, status::sleeping, 0, false}, Case{kType, status::killed, 0, false},
                        Case{kType + 1, status::alive, 0, false}, Case{kType, status::alive, 2, false},
                        Case{kType, status::alive, 3, false}, Case{kType, status::alive, 1, false}}) {
    next_frame();
    sprite(0, kType, g, 50, 50);  // the caller is of the type too, and never meets itself
    sprite(1, c.type, g, 52, 52);
    slot_of(1, slot::status) = c.status, slot_of(1, slot::coord_type) = c.coord_type;
    EXPECT_EQ(collide(*this, kType), c.found ? block(1) : 0)
        << "status " << c.status << " coord " << c.coord_type << " type " << c.type;
  }
  // Candidates with a bad file or graphic are passed over silently.
  for (auto [file, graph] : {std::pair{64, g}, std::pair{0, 0}, std::pair{3, 5}, std::pair{0, 1500}}) {
    next_frame();
    sprite(1, kType, graph, 52, 52);
    slot_of(1, slot::file) = file;
    EXPECT_EQ(collide(*this, kType), 0) << file << " " << graph;
  }
}

TEST_F(Collide, EachCollidingProcessOncePerFrameInIdentifierOrder) {
  const int32_t g = graphic(8, 8, 1);
  run_as(3);
  sprite(3, 1, g, 50, 50);
  sprite(5, kType, g, 55, 50);
  sprite(1, kType, g, 45, 50);
  sprite(2, kType, g, 150, 50);  // of the type, but far away
  sprite(4, kType + 1, g, 50, 50);
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(collide(*this, kType), block(1));
    EXPECT_EQ(collide(*this, kType), block(5));
    EXPECT_EQ(collide(*this, kType), 0);
    EXPECT_EQ(collide(*this, kType), 0);
    next_frame();
  }
  // A scan of another type, or a get_id of the same, restarts the scan.
  EXPECT_EQ(collide(*this, kType), block(1));
  EXPECT_EQ(collide(*this, kType + 1), block(4));
  EXPECT_EQ(collide(*this, kType), block(1));
  EXPECT_EQ(call(builtin::get_id, {kType}), block(1));
  EXPECT_EQ(collide(*this, kType), block(1));
  EXPECT_EQ(collide(*this, kType), block(5));
}

TEST_F(Collide, MousePointerOverAnOpaquePixelOfTheCaller) {
  const int32_t g = graphic(5, 5, 3, 0, 0);
  pixels_of(0, g)[2 * 5 + 2] = 0;  // a hole in the middle
  sprite(0, 1, g, 20, 30);
  struct Case {
    int32_t x, y;
    bool over;
  };
  for (const Case& c : {Case{20, 30, true}, Case{22, 32, false}, Case{24, 34, true}, Case{25, 34, false},
                        Case{19, 30, false}}) {
    mem(global::mouse + global::mouse_field::x) = c.x;
    mem(global::mouse + global::mouse_field::y) = c.y;
    EXPECT_EQ(collide(*this, 0), c.over ? block(0) : 0) << c.x << "," << c.y;
    EXPECT_EQ(collide(*this, 0), c.over ? block(0) : 0) << "again " << c.x << "," << c.y;
  }
}

TEST_F(Collide, AngleTablesChooseTheGraphicAndRewriteTheMirrorBit) {
  const int32_t small = graphic(2, 2, 1, 0, 0), wide = graphic(40, 2, 1, 0, 0);
  // Two directions: right shows `small`, left shows `wide` mirrored.
  const int32_t table = 30000;
  mem(table) = 2, mem(table + 1) = small, mem(table + 2) = -wide;
  sprite(0, 1, graphic(2, 2, 1, 0, 0), 100, 100);
  sprite(1, kType, 0, 110, 100);
  slot_of(1, slot::angle_graphs) = table;
  slot_of(1, slot::angle) = 0;
  slot_of(1, slot::flags) = 1;
  EXPECT_EQ(collide(*this, kType), 0);
  EXPECT_EQ(slot_of(1, slot::flags), 0);  // cleared for the unmirrored entry
  next_frame();
  // Facing left: the 40-wide graphic mirrored about its left column reaches back to x = 71.
  slot_of(1, slot::angle) = -180000;
  EXPECT_EQ(collide(*this, kType), block(1));
  EXPECT_EQ(slot_of(1, slot::flags), 1);
  // A count outside 1..256 leaves the process out.
  next_frame();
  mem(table) = 0;
  EXPECT_EQ(collide(*this, kType), 0);
}

TEST_F(Collide, ResolutionScalesPositionsDown) {
  const int32_t g = graphic(4, 4, 1, 0, 0);
  sprite(0, 1, g, 1000, 1000);
  slot_of(0, slot::resolution) = 10;  // at (100, 100)
  sprite(1, kType, g, 103, 103);
  EXPECT_EQ(collide(*this, kType), block(1));
  next_frame();
  slot_of(1, slot::x) = 104;
  EXPECT_EQ(collide(*this, kType), 0);
}

TEST_F(Collide, ScrollProcessesWithoutAWindowMeetNothing) {
  // No scroll window is active: a scroll caller returns 0 and keeps its cursor.
  const int32_t g = graphic(8, 8, 1);
  sprite(0, 1, g, 50, 50);
  sprite(1, kType, g, 50, 50);
  slot_of(0, slot::coord_type) = 1;
  slot_of(0, slot::scan_id) = 4321, slot_of(0, slot::type_scan) = kType;
  EXPECT_EQ(collide(*this, kType), 0);
  EXPECT_EQ(slot_of(0, slot::scan_id), 4321);
}

TEST_F(Collide, Errors) {
  const int32_t g = graphic(8, 8, 1);
  sprite(0, 1, g, 50, 50);
  sprite(1, kType, g, 50, 50);
  slot_of(0, slot::coord_type) = 2;
  expect_error(139, builtin::collision, {kType});
  EXPECT_EQ(call_ignoring(139, builtin::collision, {kType}), 0);
  slot_of(0, slot::coord_type) = 0;
  struct Case {
    int32_t file, graph, error;
  };
  for (const Case& c : {Case{64, g, 109}, Case{0, 0, 110}, Case{2, 5, 111}, Case{0, 1999, 121}}) {
    next_frame();
    slot_of(0, slot::file) = c.file, slot_of(0, slot::graph) = c.graph;
    expect_error(c.error, builtin::collision, {kType});
    EXPECT_EQ(call_ignoring(c.error, builtin::collision, {kType}), 0);
  }
  // A caller too large for a mask.
  next_frame();
  slot_of(0, slot::file) = 0, slot_of(0, slot::graph) = g, slot_of(0, slot::size) = 1000000;
  expect_error(100, builtin::collision, {kType});
  EXPECT_EQ(call_ignoring(100, builtin::collision, {kType}), 0);
}

// Random noisy graphics, mirrored, scaled and rotated, against the truth:
// both drawn by the rasterisers into canvases, where any common opaque
// pixel is a collision.
TEST_F(Collide, AgreesWithWhatTheRasterisersDraw) {
  std::mt19937 rng(20261218);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int32_t kCanvas = 320;
  std::vector<uint8_t> a(kCanvas * kCanvas), b(kCanvas * kCanvas);
  int hits = 0, cases = 0;
  for (int n = 0; n < 600; ++n) {
    for (int i = 0; i < 2; ++i) {
      const int32_t w = pick(1, 24), h = pick(1, 24);
      const int32_t g = pick(0, 1) ? graphic(w, h, 1, pick(0, w - 1), pick(0, h - 1)) : graphic(w, h, 1);
      uint8_t* px = pixels_of(0, g);
      for (int32_t k = 0; k < w * h; ++k) px[k] = pick(0, 2) ? static_cast<uint8_t>(pick(1, 255)) : 0;
      sprite(i, i ? kType : 1, g, pick(145, 175), pick(145, 175));
      const int shape = pick(0, 2);
      slot_of(i, slot::angle) = shape == 2 ? pick(-400000, 400000) : 0;
      slot_of(i, slot::size) = shape >= 1 ? pick(30, 200) : 100;
      slot_of(i, slot::flags) = pick(0, 3);
    }
    bool truth = false;
    std::fill(a.begin(), a.end(), 0), std::fill(b.begin(), b.end(), 0);
    for (int i = 0; i < 2; ++i) {
      put_sprite(p, 0, slot_of(i, slot::graph), slot_of(i, slot::x), slot_of(i, slot::y), slot_of(i, slot::angle),
                 slot_of(i, slot::size), slot_of(i, slot::flags), -1, (i ? b : a).data(), kCanvas, kCanvas);
    }
    for (size_t k = 0; k < a.size(); ++k) truth = truth || (a[k] && b[k]);
    next_frame();
    const bool found = collide(*this, kType) == block(1);
    ASSERT_EQ(found, truth) << "case " << n << ": caller angle " << slot_of(0, slot::angle) << " size "
                            << slot_of(0, slot::size) << " flags " << slot_of(0, slot::flags)
                            << ", candidate angle " << slot_of(1, slot::angle) << " size "
                            << slot_of(1, slot::size) << " flags " << slot_of(1, slot::flags);
    hits += truth, ++cases;
    for (int i = 0; i < 2; ++i) unload_runtime_graphic(p, slot_of(i, slot::graph));
  }
  // Both outcomes are well represented.
  EXPECT_GT(hits, cases / 5);
  EXPECT_LT(hits, cases * 4 / 5);
}

using OutRegion = CollisionFixture;

TEST_F(OutRegion, BoxAgainstRegionEdges) {
  // Region 1: columns 100..199, rows 50..149.
  p.screen.region[1] = {100, 200, 50, 150};
  const int32_t g = graphic(10, 10, 1, 0, 0);
  struct Case {
    int32_t x, y, size, angle, out;
  };
  for (const Case& c : {Case{200, 60, 100, 0, 1}, Case{199, 60, 100, 0, 0}, Case{90, 60, 100, 0, 1},
                        Case{91, 60, 100, 0, 0}, Case{120, 150, 100, 0, 1}, Case{120, 40, 100, 0, 1},
                        Case{120, 41, 100, 0, 0}, Case{81, 60, 200, 0, 0}, Case{80, 60, 200, 0, 1},
                        Case{120, 41, 100, 180000, 1}, Case{120, 42, 100, 270000, 0}}) {
    sprite(1, kType, g, c.x, c.y);
    slot_of(1, slot::size) = c.size, slot_of(1, slot::angle) = c.angle;
    EXPECT_EQ(call(builtin::out_region, {block(1), 1}), c.out) << c.x << "," << c.y << " size " << c.size
                                                               << " angle " << c.angle;
  }
}

TEST_F(OutRegion, ErrorsAndOtherCoordinates) {
  const int32_t g = graphic(10, 10, 1);
  sprite(1, kType, g, 50, 50);
  expect_error(108, builtin::out_region, {block(1), 32});
  EXPECT_EQ(call_ignoring(108, builtin::out_region, {block(1), -1}), 1);
  slot_of(1, slot::graph) = 0;
  expect_error(110, builtin::out_region, {block(1), 0});
  EXPECT_EQ(call_ignoring(110, builtin::out_region, {block(1), 0}), 1);
  slot_of(1, slot::graph) = g, slot_of(1, slot::coord_type) = 2;
  expect_error(137, builtin::out_region, {block(1), 0});
  // Mode 8, and scroll processes without an active window, are outside.
  for (int32_t coord : {3, 1}) {
    slot_of(1, slot::coord_type) = coord;
    EXPECT_EQ(call(builtin::out_region, {block(1), 0}), 1) << coord;
  }
  // Something that is not a process.
  EXPECT_EQ(call(builtin::out_region, {block(1) + 1, 0}), 1);
  EXPECT_EQ(call(builtin::out_region, {-5, 0}), 1);
}

}  // namespace
}  // namespace ornqx::test
