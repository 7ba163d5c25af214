// Opaque unscaled rows 32 pixels at a time with AVX2, on x86-64 processors
// that have it (chosen at run time; the 16-pixel SSE2 rows remain the
// fallback). One 32-pixel sprite row is then one load, one merge and one store.
#pragma once
#include <cstdint>

namespace ornqx::raster_detail {

// True when the processor runs the AVX2 rows (render/vector_kind.h; with
// AVX-512 the rows use masked stores).
bool wide_rows_available();

// The visible block of a graphic, as draw_block draws it, opaque.
void draw_block_opaque_wide(uint8_t* dst, int32_t pitch, const uint8_t* pixels, int32_t width,
                            int32_t height, int32_t left, int32_t top, int32_t vw, int32_t vh,
                            bool mirror_x, bool mirror_y);

}  // namespace ornqx::raster_detail
