// The dirty-span table: every row keeps at most two spans of pixels that
// painters covered, so that the next frame restores (and the partial dump
// marks) exactly those parts. Merging keeps the table at a fixed size
// whatever the number of painted boxes.
#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/player.h"

namespace ornqx {

namespace {

// [a0, a1) and [b0, b1) overlap or meet end to start.
inline bool touches(int a0, int a1, int b0, int b1) { return !(a1 < b0) && !(b1 < a0); }

inline void join(int16_t& start, int16_t& len, int a, int b) {
  int lo = std::min<int>(start, a), hi = std::max<int>(start + len, b);
  start = static_cast<int16_t>(lo);
  len = static_cast<int16_t>(hi - lo);
}

// Merges [a, b) into one row. The first span always lies left of the second.
void merge_into_row(ScanRow& row, int a, int b) {
  if (row.f_len == 0) {
    row.f_start = static_cast<int16_t>(a);
    row.f_len = static_cast<int16_t>(b - a);
    return;
  }
  const int f = row.f_start, f_end = row.f_start + row.f_len;
  if (row.s_len == 0) {
    if (touches(f, f_end, a, b)) {
      join(row.f_start, row.f_len, a, b);
    } else if (f >= a) {  // the new interval lies left of the first span
      row.s_start = row.f_start;
      row.s_len = row.f_len;
      row.f_start = static_cast<int16_t>(a);
      row.f_len = static_cast<int16_t>(b - a);
    } else {
      row.s_start = static_cast<int16_t>(a);
      row.s_len = static_cast<int16_t>(b - a);
    }
    return;
  }
  const int s = row.s_start, s_end = row.s_start + row.s_len;
  if (touches(f, f_end, a, b)) {
    join(row.f_start, row.f_len, a, b);
    if (b >= s) {  // the grown first span reaches the second: one span
      join(row.f_start, row.f_len, s, s_end);
      row.s_start = 0;
      row.s_len = 0;
    }
    return;
  }
  if (touches(s, s_end, a, b)) {
    join(row.s_start, row.s_len, a, b);
    return;
  }
  const int gap_f = a > f_end ? a - f_end : f - b;
  const int gap_s = b < s ? s - b : a - s_end;
  if (gap_f <= gap_s)
    join(row.f_start, row.f_len, a, b);
  else
    join(row.s_start, row.s_len, a, b);
}

}  // namespace

namespace {

// Whether [a, b) lies inside a span of `row`, the test that spares most
// merges: most boxes of a busy frame fall inside a span already marked.
inline bool inside_a_span(const ScanRow& row, int a, int b) {
  const int fs = row.f_start, ss = row.s_start;
  return ((a >= fs) & (b <= fs + row.f_len)) | ((a >= ss) & (b <= ss + row.s_len));
}

constexpr int kRowsAtOnce = 4;

// Bit k set where [a, b) lies inside a span of rows[k], for the four rows
// from `rows`. (Spans and boxes are clipped to the screen, whose sides fit
// 16 bits, so the sums are exact in 16-bit lanes.)
#if defined(__SSE2__)
inline unsigned inside_four(const ScanRow* rows, __m128i a, __m128i b) {
  static_assert(sizeof(ScanRow) == 4 * sizeof(int16_t));
  unsigned bits = 0;
  for (int half = 0; half < 2; ++half) {
    // Lanes: start, length of each span of two rows; each start lane gets
    // its span's end beside it.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 2 * half));
    const __m128i ends = _mm_add_epi16(v, _mm_srli_epi32(v, 16));
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi16(v, a), _mm_cmpgt_epi16(b, ends));
    // One bit per span (the low byte of its start lane): 0, 4 row 0; 8, 12 row 1.
    const unsigned in = ~static_cast<unsigned>(_mm_movemask_epi8(outside)) & 0x1111u;
    const unsigned row_in = (in | in >> 4) & 0x0101u;
    bits |= ((row_in & 1u) | (row_in >> 7)) << (2 * half);
  }
  return bits;
}
#else
inline unsigned inside_four(const ScanRow* rows, int a, int b) {
  unsigned bits = 0;
  for (int k = 0; k < kRowsAtOnce; ++k) bits |= static_cast<unsigned>(inside_a_span(rows[k], a, b)) << k;
  return bits;
}
#endif

}  // namespace

void mark_dirty(Screen& sc, int x, int y, int w, int h) {
  // The copy to the window is always whole: a whole-screen mark adds nothing.
  if (x == 0 && y == 0 && w == sc.width && h == sc.height) return;
  if (h < 1 || w < 1 || x >= sc.width || y >= sc.height) return;
  // 64-bit so that boxes far off screen cannot overflow while clipping.
  int64_t x0 = x, y0 = y, ww = w, hh = h;
  if (x0 < 0) ww += x0, x0 = 0;
  if (y0 < 0) hh += y0, y0 = 0;
  if (x0 + ww > sc.width) ww = sc.width - x0;
  if (y0 + hh > sc.height) hh = sc.height - y0;
  if (ww < 1 || hh < 1) return;
  const int table_rows = static_cast<int>(sc.scan.size());
  const int rows = static_cast<int>(std::min<int64_t>(y0 + hh, table_rows));
  const int a = static_cast<int>(x0), b = static_cast<int>(x0 + ww);
#if defined(__SSE2__)
  const __m128i a_lanes = _mm_set1_epi16(static_cast<int16_t>(a)), b_lanes = _mm_set1_epi16(static_cast<int16_t>(b));
#else
  const int a_lanes = a, b_lanes = b;
#endif
  // Rows of a box often have the same spans as the row above (the same boxes
  // cross them): the merge then gives the same result, copied as one word.
  static_assert(sizeof(ScanRow) == sizeof(uint64_t));
  uint64_t before_prev = ~uint64_t{0}, after_prev = 0;
  ScanRow* const table = sc.scan.data();
  // Four rows are tested at once; those not inside a span are merged in
  // order, top to bottom.
  for (int r = static_cast<int>(y0); r < rows; r += kRowsAtOnce) {
    const int n = std::min(kRowsAtOnce, rows - r);
    unsigned inside = 0;
    if (r + kRowsAtOnce <= table_rows) {
      inside = inside_four(table + r, a_lanes, b_lanes);
    } else {
      for (int k = 0; k < n; ++k) inside |= static_cast<unsigned>(inside_a_span(table[r + k], a, b)) << k;
    }
    for (unsigned todo = ~inside & ((1u << n) - 1); todo != 0; todo &= todo - 1) {
      ScanRow& row = table[r + __builtin_ctz(todo)];
      uint64_t before;
      std::memcpy(&before, &row, sizeof before);
      if (before == before_prev) {
        std::memcpy(static_cast<void*>(&row), &after_prev, sizeof row);
        continue;
      }
      merge_into_row(row, a, b);
      before_prev = before;
      std::memcpy(&after_prev, &row, sizeof after_prev);
    }
  }
}

void mark_dirty(Player& p, int x, int y, int w, int h) { mark_dirty(p.screen, x, y, w, h); }

void clear_dirty_spans(Screen& sc) { std::fill(sc.scan.begin(), sc.scan.end(), ScanRow{}); }

namespace {

// Spans are a few hundred bytes at most: a call into the C library's memcpy
// per span costs about as much as the copying. Where the processor has AVX2
// the copy is done inline with 32-byte moves (the last one overlapping).
#if defined(__x86_64__)
#define ORNQX_SPAN_COPY_AVX2 1
__attribute__((target("avx2"))) inline void copy_span_avx2(uint8_t* d, const uint8_t* s, size_t n) {
  if (n < 32) {
    if (n >= 16) {
      const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), head);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), tail);
    } else {
      std::memcpy(d, s, n);
    }
    return;
  }
  const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32));
  for (size_t i = 0; i + 32 <= n; i += 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), tail);
}
#endif

inline void copy_span(uint8_t* d, const uint8_t* s, size_t n) { std::memcpy(d, s, n); }

// One loop for both copies; the bound check keeps a table left over from
// another screen size harmless (spans are clipped when marked).
template <void (*Copy)(uint8_t*, const uint8_t*, size_t)>
inline void restore_rows(const Screen& sc, uint8_t* destination, const uint8_t* source) {
  const int rows = std::min<int>(sc.height, static_cast<int>(sc.scan.size()));
  const size_t pitch = static_cast<size_t>(sc.width);
  for (int r = 0; r < rows; r++) {
    const ScanRow& row = sc.scan[r];
    const size_t base = static_cast<size_t>(r) * pitch;
    if (row.f_len > 0 && row.f_start >= 0 && row.f_start + row.f_len <= sc.width)
      Copy(destination + base + row.f_start, source + base + row.f_start, static_cast<size_t>(row.f_len));
    if (row.s_len > 0 && row.s_start >= 0 && row.s_start + row.s_len <= sc.width)
      Copy(destination + base + row.s_start, source + base + row.s_start, static_cast<size_t>(row.s_len));
  }
}

#if ORNQX_SPAN_COPY_AVX2
__attribute__((target("avx2"))) void restore_avx2(const Screen& sc, uint8_t* destination, const uint8_t* source) {
  restore_rows<copy_span_avx2>(sc, destination, source);
}
#endif

}  // namespace

void restore(const Screen& sc, uint8_t* destination, const uint8_t* source) {
#if ORNQX_SPAN_COPY_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return restore_avx2(sc, destination, source);
#endif
  restore_rows<copy_span>(sc, destination, source);
}

}  // namespace ornqx
