// Pixel tables of the sprite rasterisers: mirroring, translucency, clipping,
// scaling and rotation, checked against the placements they must produce.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/raster.h"
#include "render/raster_wide.h"
#include "vector_kinds.h"

namespace ornqx {
namespace {

// A surface with a whole-surface clip window.
struct Surface {
  int32_t w, h;
  std::vector<uint8_t> px;
  Raster r;
  // The raster keeps a raw pointer into px, so a copied Surface would still draw into the
  // original's pixels. The tests therefore build each one in place.
  Surface(int32_t width, int32_t height, uint8_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {
    r.surface = px.data(), r.surface_width = w, r.surface_height = h;
    clip(0, w, 0, h);
  }
  // The bounds are half-open: x0 and y0 are inside the window, x1 and y1 are the first column and
  // row past it, so clip(0, w, 0, h) admits the whole surface.
  void clip(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    r.clipx0 = x0, r.clipx1 = x1, r.clipy0 = y0, r.clipy1 = y1;
  }
  uint8_t at(int32_t x, int32_t y) const { return px[size_t(y) * w + x]; }
};

// A graphic whose every pixel is distinct and non-zero: 1 + row * w + col.
std::vector<uint8_t> numbered(int32_t w, int32_t h) {
  std::vector<uint8_t> g(size_t(w) * h);
  // Distinct and non-zero holds only up to 255 pixels: index 255 gives 256, which is stored as 0
  // and so is transparent. Larger graphics suit only tests that do not depend on single pixel
  // values.
  for (int32_t i = 0; i < w * h; ++i) g[i] = static_cast<uint8_t>(1 + i);
  return g;
}

TEST(RasterUnscaled, MirrorFlagsPlaceEverySourcePixel) {
  // Narrow and wide rows (the wide ones are drawn in vector chunks with an
  // overlapping last chunk), with transparent pixels scattered through,
  // through every kind of row code this processor runs.
  for_each_vector_kind([] {
    for (int32_t w : {5, 16, 31, 32, 33, 50, 64, 65, 70}) {
      const int32_t h = 3;
      auto g = numbered(w, h);
      // The step runs over the whole graphic, not per row, so at width 5 the holes fall in column
      // 0, 2 and 4 of the three rows. It also zeroes index 98, the one pixel numbered 99, so no
      // source pixel can pass for the background fill of 99.
      for (size_t i = 0; i < g.size(); i += 7) g[i] = 0;
      for (int32_t flags = 0; flags < 4; ++flags) {
        Surface s(100, 10, 99);
        raster_whole(s.r, g.data(), 4, 2, w, h, flags);
        for (int32_t r = 0; r < h; ++r)
          for (int32_t c = 0; c < w; ++c) {
            // Bit 0 mirrors columns and bit 1 mirrors rows. At width 5 with flag 1, drawn column 0
            // must show source column 4.
            const int32_t sc = (flags & 1) ? w - 1 - c : c, sr = (flags & 2) ? h - 1 - r : r;
            const uint8_t v = g[sr * w + sc];
            ASSERT_EQ(s.at(4 + c, 2 + r), v ? v : 99)
                << "width " << w << " flags " << flags << " at " << c << "," << r;
          }
        // The columns just left and right of the drawing must keep the fill, which catches a row
        // chunk that starts early or runs over.
        EXPECT_EQ(s.at(3, 2), 99);
        EXPECT_EQ(s.at(4 + w, 2), 99);
      }
    }
  });
  // Flags 3 is a half turn: the last source byte lands top-left.
  const auto g = numbered(5, 3);
  Surface s(20, 10);
  raster_whole(s.r, g.data(), 0, 0, 5, 3, 3);
  EXPECT_EQ(s.at(0, 0), g.back());
  EXPECT_EQ(s.at(4, 2), g.front());
}

TEST(RasterUnscaled, TransparentAndTranslucentPixels) {
  // Source 0 keeps the destination; translucent drawing mixes every pixel
  // through the table, whose row 0 is the identity.
  std::vector<uint8_t> ghost(65536);
  // The table is indexed by source * 256 + destination. Source 7 over 50 gives 21 + 50 = 71;
  // source 200 over 50 gives 650, which wraps to 138.
  for (int s = 0; s < 256; ++s)
    for (int d = 0; d < 256; ++d) ghost[s * 256 + d] = static_cast<uint8_t>(s == 0 ? d : (s * 3 + d) & 255);
  const std::vector<uint8_t> g = {0, 7, 9, 0, 0, 200, 1, 0, 0, 0, 5, 6, 250, 0, 3, 4, 9, 9, 9, 0};
  // The graphic is one row high, so the row mirror in flags 7 changes nothing, and the expected
  // value needs only bits 0 and 2.
  for (int32_t flags : {0, 1, 4, 5, 7}) {
    Surface s(40, 4, 50);
    s.r.ghost = ghost.data();
    raster_whole(s.r, g.data(), 10, 1, 20, 1, flags);
    for (int32_t c = 0; c < 20; ++c) {
      const uint8_t src = g[(flags & 1) ? 19 - c : c];
      const uint8_t want = (flags & 4) ? ghost[src * 256 + 50] : (src ? src : 50);
      EXPECT_EQ(s.at(10 + c, 1), want) << "flags " << flags << " column " << c;
    }
    EXPECT_EQ(s.at(9, 1), 50);
    EXPECT_EQ(s.at(30, 1), 50);
  }
}

TEST(RasterUnscaled, ClippedDrawingMatchesTheWholeDrawingInsideTheWindow) {
  // Window (10, 20) x (10, 18); placements overlap it on every side.
  const int32_t w = 7, h = 5;
  const auto g = numbered(w, h);
  // Each placement shares at least one pixel with the window. (4, 7) covers columns 4 to 10 and so
  // leaves only column 10 visible, (18, 6) leaves only row 10, and (12, 11) lies wholly inside.
  const int32_t places[][2] = {{4, 7}, {17, 13}, {5, 16}, {18, 6}, {12, 11}, {9, 17}, {10, 10}};
  for (int32_t flags = 0; flags < 4; ++flags)
    for (auto [x, y] : places) {
      Surface whole(40, 40);
      raster_whole(whole.r, g.data(), x, y, w, h, flags);
      Surface cut(40, 40);
      cut.clip(10, 20, 10, 18);
      raster_clipped(cut.r, g.data(), x, y, w, h, flags);
      for (int32_t yy = 0; yy < 40; ++yy)
        for (int32_t xx = 0; xx < 40; ++xx) {
          const bool inside = xx >= 10 && xx < 20 && yy >= 10 && yy < 18;
          ASSERT_EQ(cut.at(xx, yy), inside ? whole.at(xx, yy) : 0)
              << "flags " << flags << " place " << x << "," << y << " pixel " << xx << "," << yy;
        }
    }
}

TEST(RasterScaled, HalfSizeBoxAndSourceColumns) {
  const auto g = numbered(10, 10);
  Surface s(200, 200);
  // At 50 percent the centre 5 scales to 2.5 and the box starts at 100 - 2 = 98. Five columns are
  // drawn, 98 to 102, so drawn_x1 and drawn_y1 are the last pixels included, not one past them.
  raster_scaled(s.r, g.data(), 100, 100, 10, 10, 5, 5, 50, 0);
  EXPECT_EQ(s.r.drawn_x0, 98);
  EXPECT_EQ(s.r.drawn_y0, 98);
  EXPECT_EQ(s.r.drawn_x1, 102);
  EXPECT_EQ(s.r.drawn_y1, 102);
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(s.at(98 + c, 98 + r), g[(2 * r) * 10 + 2 * c]);
  EXPECT_EQ(s.at(97, 98), 0);
  EXPECT_EQ(s.at(103, 102), 0);
}

TEST(RasterScaled, MirroredDoubleSize) {
  const auto g = numbered(4, 3);
  for (int32_t flags = 0; flags < 4; ++flags) {
    Surface s(40, 40);
    // Doubling gives 8 by 6 pixels. Mirrored, centre column 0 becomes column 3, which scales to 6,
    // so the box starts at 14; centre row 0 becomes row 2, scaled to 4, so it starts at 16.
    raster_scaled(s.r, g.data(), 20, 20, 4, 3, 0, 0, 200, flags);
    // Anchor: the centre (0, 0) mirrored becomes the far corner.
    const int32_t x0 = (flags & 1) ? 20 - 6 : 20, y0 = (flags & 2) ? 20 - 4 : 20;
    EXPECT_EQ(s.r.drawn_x0, x0);
    EXPECT_EQ(s.r.drawn_y0, y0);
    for (int32_t r = 0; r < 6; ++r)
      for (int32_t c = 0; c < 8; ++c) {
        const int32_t sc = (flags & 1) ? 3 - c / 2 : c / 2, sr = (flags & 2) ? 2 - r / 2 : r / 2;
        EXPECT_EQ(s.at(x0 + c, y0 + r), g[sr * 4 + sc]) << "flags " << flags;
      }
  }
}

TEST(RasterScaled, FullSizeDrawsAsTheUnscaledRoutineForEveryFlag) {
  std::vector<uint8_t> ghost(65536);
  // Row 0 is the identity here too, so transparent pixels leave the fill alone. Other rows are
  // uneven in source and destination: source 1 over 17 gives 1 + 51 = 52, while swapped operands
  // would give 20.
  for (int i = 0; i < 65536; ++i) ghost[i] = static_cast<uint8_t>((i >> 8) ? (i >> 8) + 3 * (i & 255) : i);
  auto g = numbered(13, 6);
  for (size_t i = 0; i < g.size(); i += 5) g[i] = 0;
  for (int32_t flags = 0; flags < 8; ++flags) {
    Surface a(40, 20, 17), b(40, 20, 17);
    a.r.ghost = b.r.ghost = ghost.data();
    // Centre (4, 2); mirrored, the anchor moves to the far side.
    const int32_t x0 = 20 - ((flags & 1) ? 13 - 1 - 4 : 4), y0 = 10 - ((flags & 2) ? 6 - 1 - 2 : 2);
    // With centre (4, 2) the left edge is 20 - 4 = 16, or 20 - 8 = 12 when mirrored. Comparing the
    // full surfaces afterwards also covers the pixels around the drawing.
    raster_whole(a.r, g.data(), x0, y0, 13, 6, flags);
    raster_scaled(b.r, g.data(), 20, 10, 13, 6, 4, 2, 100, flags);
    EXPECT_EQ(b.r.drawn_x0, x0);
    EXPECT_EQ(b.r.drawn_y0, y0);
    EXPECT_EQ(a.px, b.px) << "flags " << flags;
  }
}

TEST(RasterScaled, ZeroWidthDrawsNothingButWritesTheBox) {
  const auto g = numbered(10, 10);
  Surface s(50, 50);
  raster_scaled(s.r, g.data(), 20, 20, 10, 10, 5, 5, 5, 0);
  // Ten columns at 5 percent come to less than one pixel. As the box ends are inclusive, an empty
  // width shows as an end one less than the start.
  EXPECT_EQ(s.r.drawn_x1, s.r.drawn_x0 - 1);
  for (uint8_t v : s.px) ASSERT_EQ(v, 0);
}

TEST(RasterScaled, ClippedMatchesUnclipped) {
  const auto g = numbered(9, 7);
  for (int32_t flags = 0; flags < 4; ++flags)
    for (int32_t size : {37, 100, 150, 333}) {
      Surface whole(60, 60), cut(60, 60);
      raster_scaled(whole.r, g.data(), 25, 22, 9, 7, 2, 3, size, flags);
      // The window holds the anchor (25, 22) and is 11 columns wide. At size 333 the graphic spans
      // about 29 columns, so both its left and right sides are cut.
      cut.clip(20, 31, 18, 27);
      raster_scaled(cut.r, g.data(), 25, 22, 9, 7, 2, 3, size, flags);
      for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 60; ++x) {
          const bool inside = x >= 20 && x < 31 && y >= 18 && y < 27;
          ASSERT_EQ(cut.at(x, y), inside ? whole.at(x, y) : 0) << "flags " << flags << " size " << size;
        }
    }
}

TEST(RasterRotated, QuarterTurnCornersAndPixels) {
  const int32_t w = 6, h = 4;
  // Angles are in thousandths of a degree, so 90000 is a quarter turn. Corner 0 is the anchor
  // itself and corner 1 the far end of the top edge, w - 1 = 5 pixels away.
  const auto c = rotated_corners(30, 30, w, h, 0, 0, 90000, 100, 0);
  EXPECT_EQ(c.x[0], 30);
  EXPECT_EQ(c.y[0], 30);
  EXPECT_EQ(c.x[1], 30);
  EXPECT_EQ(c.y[1], 30 - (w - 1));
  // The top edge points up the screen: source column k sits k rows up.
  const auto g = numbered(w, h);
  Surface s(64, 64);
  raster_rotated(s.r, g.data(), 30, 30, w, h, 0, 0, 90000, 100, 0);
  EXPECT_EQ(s.r.drawn_y0, 30 - (w - 1));
  EXPECT_EQ(s.r.drawn_y1, 30);
  EXPECT_EQ(s.r.drawn_x0, 30);
  // The loop covers rows 30 down to 26; row 25, the top of the box, is left out of the pixel
  // check.
  for (int32_t k = 0; k < w - 1; ++k) EXPECT_EQ(s.at(30, 30 - k), g[k]) << "column " << k;
}

TEST(RasterRotated, RowWhereEdgesMeetDrawsNothing) {
  // At 45 degrees the top and bottom rows are single corners.
  const auto g = numbered(10, 10);
  Surface s(64, 64);
  raster_rotated(s.r, g.data(), 32, 32, 10, 10, 5, 5, 45000, 100, 0);
  for (int32_t row : {s.r.drawn_y0, s.r.drawn_y1})
    for (int32_t x = 0; x < 64; ++x) EXPECT_EQ(s.at(x, row), 0) << "row " << row;
  // Rows in between are drawn.
  int drawn = 0;
  // Row 32 passes through the anchor, where the turned square is widest: about 9 * 1.41, or 12 to
  // 13 pixels, which leaves some slack above 10.
  for (int32_t x = 0; x < 64; ++x) drawn += s.at(x, 32) != 0;
  EXPECT_GT(drawn, 10);
}

TEST(RasterRotated, ClippedExactlyAtTheWindowEdges) {
  const auto g = numbered(11, 8);
  std::vector<uint8_t> ghost(65536);
  // Row 0 is the identity and other rows are the exclusive or of source and destination, so a
  // translucent non-zero source always changes the fill of 3.
  for (int i = 0; i < 65536; ++i) ghost[i] = static_cast<uint8_t>((i >> 8) ? (i >> 8) ^ (i & 255) : i);
  for (int32_t flags = 0; flags < 8; ++flags)
    for (int32_t angle : {30000, 90000, 135000, -200000, 271000}) {
      Surface whole(64, 64, 3), cut(64, 64, 3);
      whole.r.ghost = cut.r.ghost = ghost.data();
      raster_rotated(whole.r, g.data(), 30, 28, 11, 8, 4, 2, angle, 180, flags);
      cut.clip(24, 37, 20, 33);
      raster_rotated(cut.r, g.data(), 30, 28, 11, 8, 4, 2, angle, 180, flags);
      // The reported box describes the full placement; clipping limits the pixels written but must
      // not shrink the box.
      EXPECT_EQ(cut.r.drawn_x0, whole.r.drawn_x0);
      EXPECT_EQ(cut.r.drawn_y1, whole.r.drawn_y1);
      int inside_drawn = 0;
      for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
          const bool inside = x >= 24 && x < 37 && y >= 20 && y < 33;
          ASSERT_EQ(cut.at(x, y), inside ? whole.at(x, y) : 3)
              << "flags " << flags << " angle " << angle << " pixel " << x << "," << y;
          // Counts visible changes within the window, so that a pair of empty drawings cannot pass
          // as a match.
          inside_drawn += inside && whole.at(x, y) != 3;
        }
      EXPECT_GT(inside_drawn, 0);
    }
}

TEST(RasterRotated, HugeSizesAndDegenerateGraphicsStayInsideTheSurface) {
  const auto g = numbered(3, 3);
  // Nothing is asserted about the pixels: the calls only have to return for zero, negative and
  // largest possible sizes and angles.
  for (int32_t size : {0, 1, 100000, 2147483647, -500})
    for (int32_t angle : {1, 45000, 2147483647}) {
      Surface s(16, 16);
      raster_rotated(s.r, g.data(), 8, 8, 3, 3, 1, 1, angle, size, 0);
      raster_scaled(s.r, g.data(), 8, 8, 3, 3, 1, 1, size, 3);
    }
}

TEST(RasterSafety, RandomDrawingsNeverLeaveTheClipWindow) {
  // Every routine with random placements, centres, sizes, angles and flags:
  // pixels outside the window stay untouched (under the sanitizers this
  // also shows that nothing is read outside the graphic).
  std::mt19937 rng(2024);
  std::vector<uint8_t> ghost(65536, 1);
  // Both ends are included, and hi must not be below lo: at hi = lo - 1 the divisor would be zero.
  auto pick = [&](int lo, int hi) { return lo + static_cast<int32_t>(rng() % uint32_t(hi - lo + 1)); };
  for (int round = 0; round < 3000; ++round) {
    const int32_t w = pick(1, 40), h = pick(1, 40);
    const auto g = numbered(w, h);
    Surface s(64, 48, 250);
    const int32_t x0 = pick(0, 63), y0 = pick(0, 47);
    // The end may equal the start, which gives an empty window; then every pixel of the surface
    // must keep its fill.
    s.clip(x0, pick(x0, 64), y0, pick(y0, 48));
    s.r.ghost = ghost.data();
    const int32_t x = pick(-80, 140), y = pick(-80, 130), cx = pick(-5, w + 5), cy = pick(-5, h + 5);
    const int32_t flags = pick(0, 7), size = pick(-20, 400), angle = pick(-400000, 400000);
    switch (round % 3) {
      case 0:
        // Only raster_clipped is guarded by an overlap test. With x = -10, w = 10 and clipx0 = 0
        // the sum is 0, not greater than 0, so the call is skipped. The scaled and rotated
        // routines get placements wholly outside the window as well.
        if (x < s.r.clipx1 && y < s.r.clipy1 && x + w > s.r.clipx0 && y + h > s.r.clipy0)
          raster_clipped(s.r, g.data(), x, y, w, h, flags);
        break;
      case 1: raster_scaled(s.r, g.data(), x, y, w, h, cx, cy, size, flags); break;
      default: raster_rotated(s.r, g.data(), x, y, w, h, cx, cy, angle, size, flags); break;
    }
    for (int32_t yy = 0; yy < s.h; ++yy)
      for (int32_t xx = 0; xx < s.w; ++xx) {
        // Pixels inside the window are not compared, as this test checks only where drawing may
        // happen, not what it produces.
        if (xx >= s.r.clipx0 && xx < s.r.clipx1 && yy >= s.r.clipy0 && yy < s.r.clipy1) continue;
        ASSERT_EQ(s.at(xx, yy), 250) << "round " << round << " pixel " << xx << "," << yy;
      }
  }
}

}  // namespace
}  // namespace ornqx
