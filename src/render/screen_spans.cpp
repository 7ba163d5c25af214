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

#include "render/vector_kind.h"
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

namespace {

#if defined(__x86_64__)
#define ORNQX_MARK_AVX2 1

constexpr int kRowsPerChunk = 16;

// Sixteen rows of the table in four vectors, one field each (first start,
// first length, second start, second length). The rows come out in the
// order 0 1 4 5 8 9 12 13 | 2 3 6 7 10 11 14 15, which element-wise work
// does not mind (mark_rows_avx2 numbers the rows in the same order).
struct ChunkFields {
  __m256i f_start, f_len, s_start, s_len;
};

__attribute__((target("avx2"))) inline ChunkFields load_chunk(const ScanRow* rows) {
  static_assert(sizeof(ScanRow) == 4 * sizeof(int16_t));
  const __m256i* v = reinterpret_cast<const __m256i*>(rows);
  const __m256i x0 = _mm256_loadu_si256(v), x1 = _mm256_loadu_si256(v + 1);
  const __m256i x2 = _mm256_loadu_si256(v + 2), x3 = _mm256_loadu_si256(v + 3);
  const __m256i t0 = _mm256_unpacklo_epi16(x0, x1), t1 = _mm256_unpackhi_epi16(x0, x1);
  const __m256i t2 = _mm256_unpacklo_epi16(x2, x3), t3 = _mm256_unpackhi_epi16(x2, x3);
  const __m256i u0 = _mm256_unpacklo_epi16(t0, t1), u1 = _mm256_unpackhi_epi16(t0, t1);
  const __m256i u2 = _mm256_unpacklo_epi16(t2, t3), u3 = _mm256_unpackhi_epi16(t2, t3);
  return {_mm256_unpacklo_epi64(u0, u2), _mm256_unpackhi_epi64(u0, u2), _mm256_unpacklo_epi64(u1, u3),
          _mm256_unpackhi_epi64(u1, u3)};
}

__attribute__((target("avx2"))) inline void store_chunk(ScanRow* rows, const ChunkFields& c) {
  const __m256i t0 = _mm256_unpacklo_epi16(c.f_start, c.f_len), t1 = _mm256_unpackhi_epi16(c.f_start, c.f_len);
  const __m256i t2 = _mm256_unpacklo_epi16(c.s_start, c.s_len), t3 = _mm256_unpackhi_epi16(c.s_start, c.s_len);
  __m256i* v = reinterpret_cast<__m256i*>(rows);
  _mm256_storeu_si256(v, _mm256_unpacklo_epi32(t0, t2));
  _mm256_storeu_si256(v + 1, _mm256_unpackhi_epi32(t0, t2));
  _mm256_storeu_si256(v + 2, _mm256_unpacklo_epi32(t1, t3));
  _mm256_storeu_si256(v + 3, _mm256_unpackhi_epi32(t1, t3));
}

__attribute__((target("avx2"))) inline __m256i select(__m256i when, __m256i yes, __m256i no) {
  return _mm256_blendv_epi8(no, yes, when);
}

// The rows of a chunk that a mark changes: those in `take` where [a, b)
// does not lie inside a span (a span starts right of a or ends left of b).
__attribute__((target("avx2"))) inline __m256i changing_rows(const ChunkFields& c, __m256i a, __m256i b,
                                                             __m256i take) {
  const __m256i outside_f = _mm256_or_si256(_mm256_cmpgt_epi16(c.f_start, a),
                                            _mm256_cmpgt_epi16(b, _mm256_add_epi16(c.f_start, c.f_len)));
  const __m256i outside_s = _mm256_or_si256(_mm256_cmpgt_epi16(c.s_start, a),
                                            _mm256_cmpgt_epi16(b, _mm256_add_epi16(c.s_start, c.s_len)));
  return _mm256_and_si256(take, _mm256_and_si256(outside_f, outside_s));
}

// merge_into_row for the `changes` rows of a chunk at once, without
// branches: every case of the merge is computed and the row's own case
// selected. The other rows keep their spans.
__attribute__((target("avx2"))) inline ChunkFields merge_chunk(const ChunkFields& c, __m256i a, __m256i b,
                                                              __m256i changes) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i f0 = c.f_start, f1 = _mm256_add_epi16(c.f_start, c.f_len);
  const __m256i s0 = c.s_start, s1 = _mm256_add_epi16(c.s_start, c.s_len);
  const __m256i f_empty = _mm256_cmpeq_epi16(c.f_len, zero), s_empty = _mm256_cmpeq_epi16(c.s_len, zero);
  const __m256i a_past_f1 = _mm256_cmpgt_epi16(a, f1), f0_past_b = _mm256_cmpgt_epi16(f0, b);
  const __m256i a_past_s1 = _mm256_cmpgt_epi16(a, s1), s0_past_b = _mm256_cmpgt_epi16(s0, b);
  const __m256i apart_f = _mm256_or_si256(a_past_f1, f0_past_b);  // not touching the first span
  const __m256i apart_s = _mm256_or_si256(a_past_s1, s0_past_b);
  const __m256i all = _mm256_set1_epi16(-1);
  const __m256i touches_f = _mm256_xor_si256(apart_f, all), touches_s = _mm256_xor_si256(apart_s, all);
  const __m256i one_span = _mm256_andnot_si256(f_empty, s_empty);
  const __m256i two_spans = _mm256_andnot_si256(_mm256_or_si256(f_empty, s_empty), changes);
  // One span, [a, b) apart and left of it: the span moves second.
  const __m256i left_of_f = _mm256_andnot_si256(_mm256_cmpgt_epi16(a, f0), _mm256_and_si256(one_span, apart_f));
  // Two spans, [a, b) touching neither: it joins the nearer (the first on a tie).
  const __m256i gap_f = select(a_past_f1, _mm256_sub_epi16(a, f1), _mm256_sub_epi16(f0, b));
  const __m256i gap_s = select(_mm256_cmpgt_epi16(s0, b), _mm256_sub_epi16(s0, b), _mm256_sub_epi16(a, s1));
  const __m256i nearer_s = _mm256_cmpgt_epi16(gap_f, gap_s);
  const __m256i touch_neither = _mm256_and_si256(two_spans, _mm256_and_si256(apart_f, apart_s));
  const __m256i f_is_ab = _mm256_or_si256(f_empty, left_of_f);
  const __m256i join_f = _mm256_andnot_si256(f_empty, _mm256_or_si256(touches_f, _mm256_andnot_si256(nearer_s, touch_neither)));
  // Two spans, the first grown to reach the second: one span.
  const __m256i absorb_s = _mm256_andnot_si256(s0_past_b, _mm256_and_si256(touches_f, two_spans));
  const __m256i join_s = _mm256_and_si256(two_spans, _mm256_and_si256(apart_f, _mm256_or_si256(touches_s, nearer_s)));
  const __m256i s_is_ab = _mm256_andnot_si256(f_empty, _mm256_andnot_si256(left_of_f, _mm256_and_si256(one_span, apart_f)));

  const __m256i joined_f0 = _mm256_min_epi16(f0, a), joined_f1 = _mm256_max_epi16(f1, b);
  __m256i nf0 = select(join_f, select(absorb_s, _mm256_min_epi16(joined_f0, s0), joined_f0), f0);
  __m256i nf1 = select(join_f, select(absorb_s, _mm256_max_epi16(joined_f1, s1), joined_f1), f1);
  nf0 = select(f_is_ab, a, nf0);
  nf1 = select(f_is_ab, b, nf1);
  __m256i ns0 = select(join_s, _mm256_min_epi16(s0, a), s0);
  __m256i ns1 = select(join_s, _mm256_max_epi16(s1, b), s1);
  ns0 = select(s_is_ab, a, select(left_of_f, f0, ns0));
  ns1 = select(s_is_ab, b, select(left_of_f, f1, ns1));
  ns0 = _mm256_andnot_si256(absorb_s, ns0);
  ns1 = _mm256_andnot_si256(absorb_s, ns1);
  return {select(changes, nf0, c.f_start), select(changes, _mm256_sub_epi16(nf1, nf0), c.f_len),
          select(changes, ns0, c.s_start), select(changes, _mm256_sub_epi16(ns1, ns0), c.s_len)};
}

// Rows y0 <= row < y1 of a table of at least kRowsPerChunk rows, sixteen
// at a time from y0 (a chunk that would pass the table's end is moved back
// to end with it: rows it takes again already hold [a, b) and keep their
// spans).
__attribute__((target("avx2"))) void mark_rows_avx2(ScanRow* table, int table_rows, int y0, int y1, int a, int b) {
  const __m256i row_order = _mm256_setr_epi16(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  const __m256i a_lanes = _mm256_set1_epi16(static_cast<int16_t>(a)), b_lanes = _mm256_set1_epi16(static_cast<int16_t>(b));
  const __m256i first = _mm256_set1_epi16(static_cast<int16_t>(y0 - 1)), end = _mm256_set1_epi16(static_cast<int16_t>(y1));
  for (int r = y0; r < y1; r += kRowsPerChunk) {
    const int at = std::min(r, table_rows - kRowsPerChunk);
    const __m256i row = _mm256_add_epi16(row_order, _mm256_set1_epi16(static_cast<int16_t>(at)));
    const __m256i take = _mm256_and_si256(_mm256_cmpgt_epi16(row, first), _mm256_cmpgt_epi16(end, row));
    const ChunkFields c = load_chunk(table + at);
    const __m256i changes = changing_rows(c, a_lanes, b_lanes, take);
    // Most marks of a busy frame fall inside spans already marked.
    if (_mm256_testz_si256(changes, changes)) continue;
    store_chunk(table + at, merge_chunk(c, a_lanes, b_lanes, changes));
  }
}

#endif

}  // namespace

namespace {

// Rows y0 <= row < y1, four tested at once; those not inside a span are
// merged in order, top to bottom. Kept out of mark_dirty so that the
// vector marking does not pay for this loop's registers.
__attribute__((noinline)) void mark_rows(ScanRow* table, int table_rows, int y0, int y1, int a, int b) {
#if defined(__SSE2__)
  const __m128i a_lanes = _mm_set1_epi16(static_cast<int16_t>(a)), b_lanes = _mm_set1_epi16(static_cast<int16_t>(b));
#else
  const int a_lanes = a, b_lanes = b;
#endif
  // Rows of a box often have the same spans as the row above (the same boxes
  // cross them): the merge then gives the same result, copied as one word.
  static_assert(sizeof(ScanRow) == sizeof(uint64_t));
  uint64_t before_prev = ~uint64_t{0}, after_prev = 0;
  for (int r = y0; r < y1; r += kRowsAtOnce) {
    const int n = std::min(kRowsAtOnce, y1 - r);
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
#if ORNQX_MARK_AVX2
  if (table_rows >= kRowsPerChunk && vector_kind() >= vector_avx2)
    return mark_rows_avx2(sc.scan.data(), table_rows, static_cast<int>(y0), rows, a, b);
#endif
  mark_rows(sc.scan.data(), table_rows, static_cast<int>(y0), rows, a, b);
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
  if (vector_kind() >= vector_avx2) return restore_avx2(sc, destination, source);
#endif
  restore_rows<copy_span>(sc, destination, source);
}

}  // namespace ornqx
