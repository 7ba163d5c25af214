// Vector drawings: handles and errors, the opacity rule, lines, boxes and
// ellipses pixel by pixel, and painting through regions.
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "texts_fixture.h"

#include "render/drawings.h"

namespace ornqx::texts_test {
namespace {

using Pixels = std::set<std::pair<int, int>>;

class DrawingsLayer : public TextsTest {
 protected:
  std::vector<uint8_t> ghost = std::vector<uint8_t>(65536);
  void SetUp() override {
    TextsTest::SetUp();
    // A translucency table that is easy to follow: the mean of the two.
    for (int a = 0; a < 256; a++)
      for (int b = 0; b < 256; b++) ghost[a * 256 + b] = static_cast<uint8_t>((a + b) / 2);
    p.palette.ghost = ghost.data();
  }
  Pixels painted() {
    Pixels s;
    for (int y = 0; y < p.screen.height; y++)
      for (int x = 0; x < p.screen.width; x++)
        if (px(x, y)) s.insert({x, y});
    return s;
  }
  // Paints one drawing alone, solid colour 1.
  Pixels shape_pixels(int32_t type, int x0, int y0, int x1, int y1) {
    init_drawings(p);
    clear_screen();
    EXPECT_EQ(call(builtin::draw, {type, 1, 15, 0, x0, y0, x1, y1}), 1);
    paint_drawings(p);
    return painted();
  }
};

TEST_F(DrawingsLayer, HandlesAreOddAndReused) {
  EXPECT_EQ(call(builtin::draw, {1, 5, 15, 0, 0, 0, 1, 1}), 1);
  EXPECT_EQ(call(builtin::draw, {2, 5, 15, 0, 0, 0, 1, 1}), 3);
  EXPECT_EQ(call(builtin::delete_draw, {1}), 1);
  EXPECT_EQ(call(builtin::draw, {3, 5, 15, 0, 0, 0, 1, 1}), 1);
  EXPECT_EQ(call(builtin::move_draw, {3, 7, 8, 10, 11, 12, 13}), 0);
  const Drawing& d = p.drawings.drawing[1];
  EXPECT_EQ(d.type, 2);
  EXPECT_EQ(d.colour, 7);
  EXPECT_EQ(d.opacity, 8);
  EXPECT_EQ(d.x0, 10);
  EXPECT_EQ(d.y1, 13);
  EXPECT_EQ(call(builtin::delete_draw, {-1}), -1);
  EXPECT_FALSE(drawings_in_use(p));
  EXPECT_EQ(call(builtin::draw, {1, 5, 15, 0, 0, 0, 1, 1}), 1);
}

TEST_F(DrawingsLayer, ErrorsFreeTheSlot) {
  struct Case {
    std::initializer_list<int32_t> args;
    int error;
  };
  const Case cases[] = {
      {{6, 1, 15, 0, 0, 0, 1, 1}, 173},  {{0, 1, 15, 0, 0, 0, 1, 1}, 173},
      {{1, 300, 15, 0, 0, 0, 1, 1}, 154}, {{1, -1, 15, 0, 0, 0, 1, 1}, 154},
      {{1, 1, 16, 0, 0, 0, 1, 1}, 174},  {{1, 1, 15, 32, 0, 0, 1, 1}, 108},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(builtin::draw, c.args), c.error);
    EXPECT_EQ(ignoring(c.error, builtin::draw, c.args), 0);
    EXPECT_FALSE(drawings_in_use(p));
  }
  // Several faults: every check runs.
  p.errors.ignore_errors = true;
  EXPECT_EQ(call(builtin::draw, {9, 300, 99, 99, 0, 0, 1, 1}), 0);
  p.errors.ignore_errors = false;
  EXPECT_FALSE(drawings_in_use(p));

  EXPECT_EQ(call(builtin::draw, {1, 1, 15, 0, 0, 0, 1, 1}), 1);
  for (int32_t h : {2, 0, 3, 32769, -3}) EXPECT_EQ(error_of(builtin::delete_draw, {h}), 175) << h;
  EXPECT_EQ(error_of(builtin::move_draw, {3, 1, 1, 0, 0, 0, 0}), 175);
  EXPECT_EQ(ignoring(175, builtin::move_draw, {2, 1, 1, 0, 0, 0, 0}), 0);
  EXPECT_EQ(ignoring(154, builtin::move_draw, {1, 256, 1, 0, 0, 0, 0}), 0);
  EXPECT_FALSE(drawings_in_use(p)) << "a bad colour frees the slot";
  for (int i = 0; i < kDrawingSlots; i++) ASSERT_EQ(call(builtin::draw, {1, 1, 15, 0, 0, 0, 1, 1}), 2 * i + 1);
  EXPECT_EQ(error_of(builtin::draw, {1, 1, 15, 0, 0, 0, 1, 1}), 172);
}

TEST_F(DrawingsLayer, TheOpacityRule) {
  Pen pen;
  pen.dst = p.screen.composition.data();
  pen.pitch = 320;
  pen.clipx1 = 320;
  pen.clipy1 = 200;
  pen.ghost = ghost.data();
  pen.color = 200;
  struct Case {
    int fx;
    uint8_t under, want;
  };
  const Case cases[] = {
      {15, 10, 200},
      {7, 10, 105},   // G(g, c)
      {7, 200, 200},  // G(200, 200) = 200 = g: the colour itself
      {7, 201, 200},  // G = 200 differs from 201
      {3, 0, 50},     // G(0, G(0, 200))
      {0, 0, 12},     // four times towards the background: 100, 50, 25, 12
      {0, 1, 13},
      {11, 0, 150},   // G(c, G(g, c)) = (200 + 100) / 2
      {14, 0, 187},   // 100, 150, 175, 187
      {2, 0, 37},     // a3 = 25, then r = G(a3, a2) = (25 + 50) / 2
  };
  for (const Case& c : cases) {
    px(5, 5) = c.under;
    pen.line_fx = c.fx;
    line_pixel(pen, 5, 5);
    EXPECT_EQ(px(5, 5), c.want) << "opacity " << c.fx << " over " << int(c.under);
  }
  // Above 15 nothing is drawn; outside the clip window nothing either.
  px(5, 5) = 3;
  pen.line_fx = 16;
  line_pixel(pen, 5, 5);
  EXPECT_EQ(px(5, 5), 3);
  pen.line_fx = 15;
  pen.clipx0 = 6;
  line_pixel(pen, 5, 5);
  EXPECT_EQ(px(5, 5), 3);
}

TEST_F(DrawingsLayer, LinesFollowBresenham) {
  EXPECT_EQ(shape_pixels(1, 0, 0, 5, 2), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  EXPECT_EQ(shape_pixels(1, 5, 2, 0, 0), (Pixels{{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(shape_pixels(1, 0, 0, 2, 5), (Pixels{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}));
  EXPECT_EQ(shape_pixels(1, 3, 3, 3, 3), (Pixels{{3, 3}}));
  EXPECT_EQ(shape_pixels(1, 0, 0, 3, 3), (Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  // A line far longer than the screen plots on screen what the full walk would.
  const Pixels far = shape_pixels(1, -2000000000, -1000000000, 2000000000, 1000000001);
  EXPECT_FALSE(far.empty());
  for (auto [x, y] : far) {
    // y = x / 2 within one pixel along this slope.
    EXPECT_LE(std::abs(2 * y - x), 2) << x << "," << y;
  }
}

// The pixels on screen of the plain step-by-step walk over the whole line.
Pixels walked_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int w, int h) {
  Pixels s;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const bool major_x = std::abs(dx) >= std::abs(dy);
  const int64_t M = std::abs(major_x ? dx : dy), m = std::abs(major_x ? dy : dx);
  const int64_t smaj = (major_x ? dx : dy) < 0 ? -1 : 1, smin = (major_x ? dy : dx) < 0 ? -1 : 1;
  int64_t a = major_x ? x0 : y0, b = major_x ? y0 : x0, e = 2 * m - M;
  for (int64_t k = 0; k <= M; k++) {
    const int64_t x = major_x ? a : b, y = major_x ? b : a;
    if (x >= 0 && x < w && y >= 0 && y < h) s.insert({static_cast<int>(x), static_cast<int>(y)});
    a += smaj;
    if (e > 0) b += smin, e -= 2 * M;
    e += 2 * m;
  }
  return s;
}

TEST_F(DrawingsLayer, ClippedLinesPlotTheStepByStepWalk) {
  const int w = p.screen.width, h = p.screen.height;
  struct Case {
    int32_t x0, y0, x1, y1;
  };
  // Long lines whose steps on screen are few against their length, where
  // rounding would first show; the longest go past what the fast walk takes.
  std::vector<Case> cases = {{-300000, -7, 300000, h + 5},   {w + 5, -900001, -3, 900000},
                             {-1000000, 3, 1000000, h - 4},  {-524287, 0, 524288, 1},
                             {w / 2, -1048500, w / 2 + 1, 1048600}, {-20, -20, w + 20, h + 20}};
  uint32_t seed = 12345;
  auto next = [&](int32_t lo, int32_t hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(hi - lo));
  };
  for (int i = 0; i < 300; i++) cases.push_back({next(-60, w + 60), next(-60, h + 60), next(-60, w + 60), next(-60, h + 60)});
  for (const Case& c : cases)
    EXPECT_EQ(shape_pixels(1, c.x0, c.y0, c.x1, c.y1), walked_line(c.x0, c.y0, c.x1, c.y1, w, h))
        << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
}

TEST_F(DrawingsLayer, TranslucentLinesTouchEachPixelOnce) {
  init_drawings(p);
  call(builtin::draw, {1, 200, 7, 0, 0, 0, 9, 0});   // horizontal
  call(builtin::draw, {1, 200, 7, 0, 0, 2, 9, 4});   // shallow
  paint_drawings(p);
  for (int x = 0; x < 10; x++) EXPECT_EQ(px(x, 0), 100) << x;
  int blended = 0;
  for (auto [x, y] : painted()) blended += px(x, y) == 100;
  EXPECT_EQ(blended, 20);
}

TEST_F(DrawingsLayer, RectanglesInEitherPointOrder) {
  const Pixels box = shape_pixels(2, 10, 20, 14, 23);
  EXPECT_EQ(box, shape_pixels(2, 14, 23, 10, 20));
  EXPECT_EQ(box, shape_pixels(2, 10, 23, 14, 20));
  EXPECT_EQ(box.size(), 5u + 5u + 2u * 2u);
  EXPECT_TRUE(box.count({12, 20}) && box.count({10, 21}) && box.count({14, 22}) && !box.count({12, 21}));
  const Pixels filled = shape_pixels(3, 14, 23, 10, 20);
  EXPECT_EQ(filled.size(), 20u);
  EXPECT_EQ(filled, shape_pixels(3, 10, 20, 14, 23));
  // A one-row box draws its row twice: at opacity 7 the second pass blends again.
  init_drawings(p);
  clear_screen();
  call(builtin::draw, {2, 200, 7, 0, 0, 0, 3, 0});
  paint_drawings(p);
  EXPECT_EQ(px(1, 0), 150);  // G(0, 200) = 100, then G(100, 200) = 150
}

TEST_F(DrawingsLayer, EllipseRowRecords) {
  EllipseRow r[kMaxEllipseRows];
  // One row: one record spanning the box.
  ASSERT_EQ(ellipse_rows(0, 0, 4, 0, r), 1);
  EXPECT_EQ(r[0].left, 0);
  EXPECT_EQ(r[0].right, 4);
  EXPECT_EQ(r[0].top, 0);
  EXPECT_EQ(r[0].bottom, 0);
  // Two rows: the mirrored second record is dropped and the first spans x0..x1.
  ASSERT_EQ(ellipse_rows(0, 0, 6, 1, r), 1);
  EXPECT_EQ(r[0].left, 0);
  EXPECT_EQ(r[0].right, 6);
  EXPECT_EQ(r[0].top, 0);
  EXPECT_EQ(r[0].bottom, 1);
  // Three rows of 7: the top record is narrowed from the one below.
  ASSERT_EQ(ellipse_rows(0, 0, 6, 2, r), 2);
  EXPECT_EQ(r[1].top, 1);
  EXPECT_EQ(r[1].bottom, 1);
  EXPECT_EQ(r[1].left, 0);
  EXPECT_EQ(r[1].right, 6);
  EXPECT_EQ(r[0].top, 0);
  EXPECT_EQ(r[0].bottom, 2);
  EXPECT_EQ(r[0].left, 1);
  EXPECT_EQ(r[0].right, 5);
  // Taller than 1024 rows: nothing.
  EXPECT_EQ(ellipse_rows(0, 0, 10, 1024, r), 0);
  EXPECT_GT(ellipse_rows(0, 0, 10, 1023, r), 0);
  // Every record is symmetric about the box's centre and rows grow wider
  // towards the middle.
  for (auto [w, h] : {std::pair{40, 30}, {9, 9}, {2, 15}, {101, 5}}) {
    const int n = ellipse_rows(10, 20, 10 + w - 1, 20 + h - 1, r);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; i++) {
      EXPECT_EQ(r[i].left + r[i].right, 2 * 10 + w - 1) << w << "x" << h << " row " << i;
      EXPECT_EQ(r[i].top + r[i].bottom, 2 * 20 + h - 1);
      if (i) {
        EXPECT_LE(r[i].left, r[i - 1].left);
      }
    }
    EXPECT_EQ(r[0].top, 20);
  }
}

TEST_F(DrawingsLayer, TheRowProfileCacheChangesNoRow) {
  EllipseCache cache;
  EllipseRow a[kMaxEllipseRows], b[kMaxEllipseRows];
  std::srand(11);
  for (int k = 0; k < 3000; k++) {
    const int64_t w = 1 + std::rand() % 700, h = 1 + std::rand() % 1024;
    const int64_t x0 = std::rand() % 4000 - 2000, y0 = (k % 3 ? std::rand() % 4000 : std::rand()) - 2000;
    const int n = ellipse_rows(x0, y0, x0 + w - 1, y0 + h - 1, a);
    ASSERT_EQ(ellipse_rows(x0, y0, x0 + w - 1, y0 + h - 1, b, &cache), n);
    for (int i = 0; i < n; i++) {
      ASSERT_EQ(a[i].left, b[i].left) << w << "x" << h << " at " << x0 << "," << y0 << " row " << i;
      ASSERT_EQ(a[i].right, b[i].right);
      ASSERT_EQ(a[i].top, b[i].top);
      ASSERT_EQ(a[i].bottom, b[i].bottom);
    }
  }
}

TEST_F(DrawingsLayer, EllipsesFillTheirRowsAndOutlineTheirEdge) {
  const Pixels filled = shape_pixels(5, 10, 10, 16, 12);  // 7 x 3
  EXPECT_EQ(filled, (Pixels{{11, 10}, {12, 10}, {13, 10}, {14, 10}, {15, 10},
                            {10, 11}, {11, 11}, {12, 11}, {13, 11}, {14, 11}, {15, 11}, {16, 11},
                            {11, 12}, {12, 12}, {13, 12}, {14, 12}, {15, 12}}));
  // The outline of a bigger ellipse is the filled one's edge: every outline
  // pixel is filled, and each filled row's ends are on the outline.
  const Pixels disc = shape_pixels(5, 50, 50, 89, 79);
  const Pixels ring = shape_pixels(4, 50, 50, 89, 79);
  for (auto pt : ring) EXPECT_TRUE(disc.count(pt)) << pt.first << "," << pt.second;
  for (int y = 50; y < 80; y++) {
    int lo = 1000, hi = -1;
    for (auto [x, yy] : disc)
      if (yy == y) lo = std::min(lo, x), hi = std::max(hi, x);
    ASSERT_LE(lo, hi) << y;
    EXPECT_TRUE(ring.count({lo, y}) && ring.count({hi, y})) << y;
  }
  EXPECT_LT(ring.size(), disc.size() / 3);
  EXPECT_EQ(shape_pixels(4, 5, 5, 5, 5), (Pixels{{5, 5}}));
}

TEST_F(DrawingsLayer, RegionsClipAndSkip) {
  p.screen.region[3] = Region{100, 110, 50, 60};
  init_drawings(p);
  call(builtin::draw, {3, 1, 15, 3, 0, 0, 50, 50});      // misses the region
  call(builtin::draw, {3, 2, 15, 3, 95, 55, 104, 70});    // overlaps it
  paint_drawings(p);
  const Pixels s = painted();
  EXPECT_EQ(s.size(), 5u * 5u);
  for (auto [x, y] : s) {
    EXPECT_TRUE(x >= 100 && x < 105 && y >= 55 && y < 60);
    EXPECT_EQ(px(x, y), 2);
  }
  // A region left over from a bigger screen is cut to the screen.
  p.screen.region[4] = Region{0, 5000, 0, 5000};
  init_drawings(p);
  clear_screen();
  call(builtin::draw, {3, 1, 15, 4, 300, 190, 400, 300});
  paint_drawings(p);
  EXPECT_EQ(painted().size(), 20u * 10u);
}

}  // namespace
}  // namespace ornqx::texts_test
