// AVX2 rows for opaque unscaled drawing (see raster_wide.h).
#include "render/raster_wide.h"

#include <algorithm>

#include "render/raster_pixel.h"
#include "render/vector_kind.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ornqx::raster_detail {

#if defined(__x86_64__)

namespace {

// Stores a chunk with no transparent pixel without reading the destination,
// skips a wholly transparent one, merges a mixed one with a select.
__attribute__((target("avx2"))) inline void merge32(uint8_t* d, __m256i v) {
  const __m256i transparent = _mm256_cmpeq_epi8(v, _mm256_setzero_si256());
  const uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(transparent));
  if (mask == 0) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
  } else if (mask != 0xFFFFFFFFu) {
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(v, old, transparent));
  }
}

__attribute__((target("avx2"))) inline __m256i reversed32(const uint8_t* p) {
  const __m256i reverse_in_lanes = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                                    15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), reverse_in_lanes);
  return _mm256_permute4x64_epi64(v, 0x4E);  // swap the two halves
}

// Rows of 32 pixels or more end with a chunk that overlaps the last full
// one (drawing a pixel twice gives the same result).
__attribute__((target("avx2"))) void row_forward(uint8_t* d, const uint8_t* s, int32_t n) {
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) merge32(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
  if (i < n) merge32(d + n - 32, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 32)));
}

__attribute__((target("avx2"))) void row_backward(uint8_t* d, const uint8_t* s_last, int32_t n) {
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) merge32(d + i, reversed32(s_last - i - 31));
  if (i < n) merge32(d + n - 32, reversed32(s_last - (n - 32) - 31));
}

// With AVX-512 (byte masks), the opaque pixels are stored under a mask and
// the destination is never read: the transparent ones are simply not written.
#define ORNQX_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

ORNQX_AVX512 inline void store_opaque32(uint8_t* d, __m256i v) {
  _mm256_mask_storeu_epi8(d, _mm256_test_epi8_mask(v, v), v);
}

ORNQX_AVX512 void row_forward_masked(uint8_t* d, const uint8_t* s, int32_t n) {
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) store_opaque32(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
  if (i < n) {
    const __mmask32 tail = static_cast<__mmask32>((1ull << (n - i)) - 1);
    const __m256i v = _mm256_maskz_loadu_epi8(tail, s + i);
    _mm256_mask_storeu_epi8(d + i, _mm256_test_epi8_mask(v, v) & tail, v);
  }
}

ORNQX_AVX512 void row_backward_masked(uint8_t* d, const uint8_t* s_last, int32_t n) {
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) store_opaque32(d + i, reversed32(s_last - i - 31));
  if (i < n) store_opaque32(d + n - 32, reversed32(s_last - (n - 32) - 31));
}

bool masked_rows_available() { return vector_kind() >= vector_avx512; }

ORNQX_AVX512 void draw_block_masked(uint8_t* dst, int32_t pitch, const uint8_t* pixels, int32_t width,
                                    int32_t height, int32_t left, int32_t top, int32_t vw, int32_t vh,
                                    bool mirror_x, bool mirror_y) {
  for (int32_t r = 0; r < vh; ++r, dst += pitch) {
    const int32_t row = mirror_y ? height - 1 - (top + r) : top + r;
    const uint8_t* src = pixels + static_cast<int64_t>(row) * width;
    if (mirror_x) row_backward_masked(dst, src + (width - 1 - left), vw);
    else row_forward_masked(dst, src + left, vw);
  }
}

}  // namespace

bool wide_rows_available() { return vector_kind() >= vector_avx2; }

namespace {

// The block's rows top to bottom on screen; `offset` is where the first one
// starts in the graphic (its last pixel when mirrored across), `step` the
// move to the next (one graphic row up when mirrored upside down). The
// mirroring is chosen once for the block, not per row.
// Rows of 32 to 64 pixels, the common sprite widths, are one or two chunks
// merged without branches: the chunk (read backwards when mirrored) is
// selected against the destination read first, so that the two chunks of a
// row may overlap and a row's cost does not depend on its pixels.
template <bool MirrorX>
__attribute__((target("avx2"))) inline __m256i chunk_at(const uint8_t* s, int32_t k) {
  if constexpr (MirrorX) return reversed32(s - k - 31);
  else return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
}

__attribute__((target("avx2"))) inline __m256i select_opaque(__m256i v, __m256i old) {
  return _mm256_blendv_epi8(v, old, _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
}

template <bool MirrorX, bool TwoChunks>
__attribute__((target("avx2"))) void short_rows(uint8_t* dst, int32_t pitch, const uint8_t* pixels, int64_t offset,
                                                int64_t step, int32_t vw, int32_t vh) {
  const int32_t tail = vw - 32;
  for (int32_t r = 0; r < vh; ++r, dst += pitch, offset += step) {
    const uint8_t* s = pixels + offset;
    __m256i* head_at = reinterpret_cast<__m256i*>(dst);
    const __m256i head = select_opaque(chunk_at<MirrorX>(s, 0), _mm256_loadu_si256(head_at));
    if constexpr (TwoChunks) {
      __m256i* tail_at = reinterpret_cast<__m256i*>(dst + tail);
      const __m256i last = select_opaque(chunk_at<MirrorX>(s, tail), _mm256_loadu_si256(tail_at));
      _mm256_storeu_si256(head_at, head);
      _mm256_storeu_si256(tail_at, last);
    } else {
      _mm256_storeu_si256(head_at, head);
    }
  }
}

template <bool MirrorX>
__attribute__((target("avx2"))) void wide_rows(uint8_t* dst, int32_t pitch, const uint8_t* pixels, int64_t offset,
                                               int64_t step, int32_t vw, int32_t vh) {
  if (vw == 32) return short_rows<MirrorX, false>(dst, pitch, pixels, offset, step, vw, vh);
  if (vw <= 64) return short_rows<MirrorX, true>(dst, pitch, pixels, offset, step, vw, vh);
  for (int32_t r = 0; r < vh; ++r, dst += pitch, offset += step) {
    if constexpr (MirrorX) row_backward(dst, pixels + offset, vw);
    else row_forward(dst, pixels + offset, vw);
  }
}

}  // namespace

__attribute__((target("avx2"))) void draw_block_opaque_wide(uint8_t* dst, int32_t pitch, const uint8_t* pixels,
                                                            int32_t width, int32_t height, int32_t left, int32_t top,
                                                            int32_t vw, int32_t vh, bool mirror_x, bool mirror_y) {
  if (masked_rows_available())
    return draw_block_masked(dst, pitch, pixels, width, height, left, top, vw, vh, mirror_x, mirror_y);
  if (vh <= 0) return;
  const int64_t first_row = mirror_y ? height - 1 - top : top;
  const int64_t offset = first_row * width + (mirror_x ? width - 1 - left : left);
  const int64_t step = mirror_y ? -int64_t{width} : int64_t{width};
  if (vw >= 32) {
    if (mirror_x) return wide_rows<true>(dst, pitch, pixels, offset, step, vw, vh);
    return wide_rows<false>(dst, pitch, pixels, offset, step, vw, vh);
  }
  for (int32_t r = 0; r < vh; ++r, dst += pitch) {
    const uint8_t* src = pixels + offset + r * step;
    if (mirror_x) row_opaque_rev(dst, src, vw);
    else row_opaque(dst, src, vw);
  }
}

#else

bool wide_rows_available() { return false; }
void draw_block_opaque_wide(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t,
                            int32_t, bool, bool) {}

#endif

}  // namespace ornqx::raster_detail
