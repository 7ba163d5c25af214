// The dirty-span table: how marks merge into at most two spans per row, how
// they are clipped, and what the partial restore copies.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "render/screen.h"
#include "vector_kinds.h"

namespace ornqx {
namespace {

struct Mark {
  int x, y, w, h;
};
struct Spans {
  int f0, f1, s0, s1;  // [f0, f1) and [s0, s1); equal ends = empty
};

Screen make_screen(int w, int h) {
  Screen s;
  s.width = w;
  s.height = h;
  s.scan.assign(static_cast<size_t>(std::max(kMinScanRows, h)), ScanRow{});
  return s;
}

Spans row_spans(const Screen& s, int y) {
  const ScanRow& r = s.scan[y];
  return {r.f_start, r.f_start + r.f_len, r.s_start, r.s_start + r.s_len};
}

struct MergeCase {
  const char* what;
  std::vector<int> intervals;  // pairs [a, b) marked in order on row 5
  Spans expected;
};

TEST(ScreenSpans, MergeRules) {
  const MergeCase cases[] = {
      {"meeting end to start", {10, 20, 20, 30}, {10, 30, 0, 0}},
      {"overlapping", {10, 20, 15, 25}, {10, 25, 0, 0}},
      {"apart gives two spans", {10, 20, 40, 50}, {10, 20, 40, 50}},
      {"new one left of the first moves it second", {40, 50, 10, 20}, {10, 20, 40, 50}},
      {"third joins the nearer (first, gap 5 < 10)", {10, 20, 40, 50, 25, 30}, {10, 30, 40, 50}},
      {"third joins the nearer (second, gap 4 < 13)", {10, 20, 40, 50, 33, 36}, {10, 20, 33, 50}},
      {"equal gaps go to the first", {10, 20, 40, 50, 25, 35}, {10, 35, 40, 50}},
      {"bridging both makes one span", {10, 20, 40, 50, 15, 45}, {10, 50, 0, 0}},
      {"first grown to meet the second absorbs it", {10, 20, 40, 50, 20, 40}, {10, 50, 0, 0}},
      {"touching the second grows it", {10, 20, 40, 50, 50, 60}, {10, 20, 40, 60}},
      {"right of both joins the second", {10, 20, 40, 50, 70, 80}, {10, 20, 40, 80}},
      {"left of both joins the first", {30, 40, 60, 70, 0, 10}, {0, 40, 60, 70}},
      {"inside the first changes nothing", {10, 40, 60, 70, 15, 20}, {10, 40, 60, 70}},
  };
  for (const MergeCase& c : cases) {
    Screen s = make_screen(320, 200);
    for (size_t i = 0; i + 1 < c.intervals.size(); i += 2)
      mark_dirty(s, c.intervals[i], 5, c.intervals[i + 1] - c.intervals[i], 1);
    const Spans got = row_spans(s, 5);
    const Spans& want = c.expected;
    EXPECT_EQ(got.f0, want.f0) << c.what;
    EXPECT_EQ(got.f1, want.f1) << c.what;
    EXPECT_EQ(got.s1 - got.s0, want.s1 - want.s0) << c.what;
    if (want.s1 > want.s0) {
      EXPECT_EQ(got.s0, want.s0) << c.what;
    }
    // Neighbouring rows are untouched.
    EXPECT_EQ(s.scan[4].f_len, 0) << c.what;
    EXPECT_EQ(s.scan[6].f_len, 0) << c.what;
  }
}

TEST(ScreenSpans, ClippingAndMarksThatAddNothing) {
  struct ClipCase {
    const char* what;
    Mark mark;
    int first_row, last_row;  // rows expected marked (inclusive); last < first = none
    int a, b;                 // the span on those rows
  };
  const ClipCase cases[] = {
      {"whole screen marks nothing", {0, 0, 320, 200}, 0, -1, 0, 0},
      {"off the left and top is clipped", {-5, -5, 20, 20}, 0, 14, 0, 15},
      {"off the right and bottom is clipped", {315, 195, 20, 20}, 195, 199, 315, 320},
      {"right of the screen marks nothing", {320, 0, 10, 10}, 0, -1, 0, 0},
      {"below the screen marks nothing", {0, 200, 10, 10}, 0, -1, 0, 0},
      {"above the screen marks nothing", {0, -20, 10, 10}, 0, -1, 0, 0},
      {"zero width marks nothing", {5, 5, 0, 10}, 0, -1, 0, 0},
      {"negative height marks nothing", {5, 5, 10, -3}, 0, -1, 0, 0},
      {"huge box far away cannot overflow", {-2000000000, -2000000000, 2100000000, 2000000010}, 0, 9, 0, 320},
      {"a box wider than the screen covers the row", {-10, 3, 400, 1}, 3, 3, 0, 320},
  };
  for (const ClipCase& c : cases) {
    Screen s = make_screen(320, 200);
    mark_dirty(s, c.mark.x, c.mark.y, c.mark.w, c.mark.h);
    for (int y = 0; y < 200; y++) {
      const bool marked = y >= c.first_row && y <= c.last_row;
      const Spans got = row_spans(s, y);
      if (marked) {
        EXPECT_EQ(got.f0, c.a) << c.what << " row " << y;
        EXPECT_EQ(got.f1, c.b) << c.what << " row " << y;
      } else {
        ASSERT_EQ(got.f1 - got.f0, 0) << c.what << " row " << y;
      }
      ASSERT_EQ(got.s1 - got.s0, 0) << c.what << " row " << y;
    }
  }
}

// Rows never affect each other: a box marks exactly what its rows marked
// one at a time would, whatever the spans its rows already hold (rows are
// tested several at once, and rows equal to the one above share a merge).
TEST(ScreenSpans, ABoxMarksAsItsRowsMarkedOneByOne) {
  for (const int height : {480, 700}) {
    Screen whole = make_screen(640, height), by_rows = make_screen(640, height);
    std::mt19937 rng(12);
    for (int round = 0; round < 6; round++) {
      for (int k = 0; k < 500; k++) {
        const int w = 1 + static_cast<int>(rng() % 60), h = 1 + static_cast<int>(rng() % 40);
        const int x = static_cast<int>(rng() % 700) - 30, y = static_cast<int>(rng() % (height + 60)) - 30;
        mark_dirty(whole, x, y, w, h);
        for (int r = y; r < y + h; r++) mark_dirty(by_rows, x, r, w, 1);
      }
      for (int r = 0; r < height; r++) {
        const Spans a = row_spans(whole, r), b = row_spans(by_rows, r);
        ASSERT_TRUE(a.f0 == b.f0 && a.f1 == b.f1 && a.s0 == b.s0 && a.s1 == b.s1) << "round " << round << " row " << r;
      }
      // Every second round starts from an empty table, the others go on
      // from the spans already marked.
      if (round % 2) {
        clear_dirty_spans(whole);
        clear_dirty_spans(by_rows);
      }
    }
  }
}

// The merge rules written plainly, one row at a time: the table must hold
// exactly what they give, whatever the spans a box meets (empty rows, one
// span, two, marks inside, between, across, at the screen's edges) and
// wherever boxes start and end against the rows the marking takes together.
struct PlainRow {
  int f0 = 0, f1 = 0, s0 = 0, s1 = 0;
};

void plain_merge(PlainRow& r, int a, int b) {
  const auto touches = [](int x0, int x1, int y0, int y1) { return x1 >= y0 && y1 >= x0; };
  if ((a >= r.f0 && b <= r.f1) || (a >= r.s0 && b <= r.s1)) return;
  if (r.f1 == r.f0) {
    r.f0 = a, r.f1 = b;
  } else if (r.s1 == r.s0) {
    if (touches(r.f0, r.f1, a, b)) r.f0 = std::min(r.f0, a), r.f1 = std::max(r.f1, b);
    else if (r.f0 >= a) r.s0 = r.f0, r.s1 = r.f1, r.f0 = a, r.f1 = b;
    else r.s0 = a, r.s1 = b;
  } else if (touches(r.f0, r.f1, a, b)) {
    r.f0 = std::min(r.f0, a), r.f1 = std::max(r.f1, b);
    if (b >= r.s0) r.f0 = std::min(r.f0, r.s0), r.f1 = std::max(r.f1, r.s1), r.s0 = r.s1 = 0;
  } else if (touches(r.s0, r.s1, a, b)) {
    r.s0 = std::min(r.s0, a), r.s1 = std::max(r.s1, b);
  } else {
    const int gap_f = a > r.f1 ? a - r.f1 : r.f0 - b, gap_s = b < r.s0 ? r.s0 - b : a - r.s1;
    if (gap_f <= gap_s) r.f0 = std::min(r.f0, a), r.f1 = std::max(r.f1, b);
    else r.s0 = std::min(r.s0, a), r.s1 = std::max(r.s1, b);
  }
}

TEST(ScreenSpans, MarksMatchThePlainRulesRowByRow) {
  struct Size {
    int w, h;
  };
  for_each_vector_kind([] {
    for (const Size size : {Size{640, 480}, Size{320, 200}, Size{100, 700}}) {
      Screen s = make_screen(size.w, size.h);
      std::vector<PlainRow> plain(static_cast<size_t>(size.h));
      std::mt19937 rng(7 + size.h);
      for (int k = 0; k < 20000; k++) {
        if (k % 2500 == 0) {
          clear_dirty_spans(s);
          std::fill(plain.begin(), plain.end(), PlainRow{});
        }
        // Narrow boxes leave gaps for two spans; wide and tall ones join them.
        const int w = 1 + static_cast<int>(rng() % (k % 3 == 0 ? size.w : 24));
        const int h = 1 + static_cast<int>(rng() % (k % 5 == 0 ? 80 : 33));
        const int x = static_cast<int>(rng() % (size.w + 40)) - 20, y = static_cast<int>(rng() % (size.h + 40)) - 20;
        mark_dirty(s, x, y, w, h);
        const int a = std::max(x, 0), b = std::min(x + w, size.w);
        for (int r = std::max(y, 0); r < std::min(y + h, size.h); r++)
          if (a < b && !(w >= size.w && h >= size.h && x == 0 && y == 0)) plain_merge(plain[r], a, b);
        if (k % 97 != 0) continue;
        for (int r = 0; r < size.h; r++) {
          const Spans got = row_spans(s, r);
          const PlainRow& want = plain[r];
          ASSERT_TRUE(got.f0 == want.f0 && got.f1 == want.f1 && got.s0 == want.s0 && got.s1 == want.s1)
              << size.w << "x" << size.h << " mark " << k << " row " << r << ": got [" << got.f0 << "," << got.f1
              << ") [" << got.s0 << "," << got.s1 << ") want [" << want.f0 << "," << want.f1 << ") [" << want.s0 << ","
              << want.s1 << ")";
        }
      }
    }
  });
}

TEST(ScreenSpans, TallScreenRowsBeyond512AreMarkedAndRestored) {
  Screen s = make_screen(64, 700);
  ASSERT_GE(s.scan.size(), 700u);
  mark_dirty(s, 8, 690, 4, 10);
  std::vector<uint8_t> bg(64 * 700), work(64 * 700, 0);
  std::iota(bg.begin(), bg.end(), 1);
  restore(s, work.data(), bg.data());
  for (int y = 0; y < 700; y++)
    for (int x = 0; x < 64; x++) {
      const bool in = y >= 690 && x >= 8 && x < 12;
      ASSERT_EQ(work[y * 64 + x], in ? bg[y * 64 + x] : 0) << x << "," << y;
    }
}

TEST(ScreenSpans, RestoreCopiesExactlyTheMarkedSpansAndClearEmptiesTheTable) {
  Screen s = make_screen(40, 10);
  mark_dirty(s, 2, 1, 3, 2);    // rows 1-2: [2, 5)
  mark_dirty(s, 30, 2, 5, 3);   // rows 2-4: [30, 35) (second span on row 2)
  mark_dirty(s, 36, 2, 2, 1);   // row 2: joins the second span -> [30, 38)
  std::vector<uint8_t> bg(40 * 10), work(40 * 10, 0);
  for (size_t i = 0; i < bg.size(); i++) bg[i] = static_cast<uint8_t>(1 + i % 250);
  restore(s, work.data(), bg.data());
  auto in = [](int x, int y) {
    return ((y == 1 || y == 2) && x >= 2 && x < 5) || (y == 2 && x >= 30 && x < 38) ||
           ((y == 3 || y == 4) && x >= 30 && x < 35);
  };
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 40; x++) ASSERT_EQ(work[y * 40 + x], in(x, y) ? bg[y * 40 + x] : 0) << x << "," << y;

  clear_dirty_spans(s);
  std::vector<uint8_t> again(40 * 10, 0);
  restore(s, again.data(), bg.data());
  EXPECT_EQ(again, std::vector<uint8_t>(40 * 10, 0));
}

// Long spans are copied with wide moves whose last one overlaps: every
// length must copy its span exactly and nothing beside it.
TEST(ScreenSpans, RestoreOfEveryLengthTouchesOnlyItsSpan) {
  const int lengths[] = {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 200, 639, 640};
  std::vector<uint8_t> bg(640 * 3);
  for (size_t i = 0; i < bg.size(); i++) bg[i] = static_cast<uint8_t>(1 + i % 253);
  for_each_vector_kind([&] {
    for (int len : lengths)
      for (int x : {0, 1, 7, 640 - len}) {
        if (x + len > 640) continue;
        Screen s = make_screen(640, 3);
        mark_dirty(s, x, 1, len, 1);
        std::vector<uint8_t> work(640 * 3, 0);
        restore(s, work.data(), bg.data());
        for (int i = 0; i < 640 * 3; i++) {
          const bool in = i >= 640 + x && i < 640 + x + len;
          ASSERT_EQ(work[i], in ? bg[i] : 0) << "length " << len << " at " << x << ", byte " << i;
        }
      }
  });
}

}  // namespace
}  // namespace ornqx
