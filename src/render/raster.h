// The sprite rasterisers: the only code that writes graphic pixels into a
// surface. Four entry points draw one graphic unscaled (`raster_whole` wholly
// inside the clip window, `raster_clipped` partly outside), scaled
// (`raster_scaled`) or rotated and scaled (`raster_rotated`, a texture-mapped
// quadrilateral drawn through the span routines).
//
// Flags: bit 0 mirrors horizontally, bit 1 vertically, bit 2 draws through
// the translucency table `ghost`; higher bits are ignored. Colour 0 of the
// graphic is transparent.
#pragma once
#include <cstdint>

namespace ornqx {

// The destination of the rasterisers and what they report back. Callers
// that draw into a graphic point `surface`, `surface_width` and
// `surface_height` at its pixels for the duration of the call.
struct Raster {
  uint8_t* surface = nullptr;  // destination, row pitch surface_width
  int32_t surface_width = 0, surface_height = 0;
  // Clip window: clipx0 <= x < clipx1, clipy0 <= y < clipy1.
  int32_t clipx0 = 0, clipx1 = 0, clipy0 = 0, clipy1 = 0;
  // Box the graphic occupies before clipping, all four inclusive; written
  // by raster_scaled and raster_rotated (callers of the unscaled ones write it).
  int32_t drawn_x0 = 0, drawn_y0 = 0, drawn_x1 = 0, drawn_y1 = 0;
  const uint8_t* ghost = nullptr;  // 256 x 256 translucency table; null draws opaque
};

namespace raster_flag {
inline constexpr int32_t mirror_x = 1, mirror_y = 2, ghost = 4;
}

void raster_whole(Raster& r, const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
               int32_t height, int32_t flags);
void raster_clipped(Raster& r, const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
                int32_t height, int32_t flags);
void raster_scaled(Raster& r, const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
                 int32_t height, int32_t cx, int32_t cy, int32_t size, int32_t flags);
void raster_rotated(Raster& r, const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
               int32_t height, int32_t cx, int32_t cy, int32_t angle, int32_t size,
               int32_t flags);

// The destination corners of a rotated graphic (0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left), as raster_rotated places them; collision
// tests use the same shape.
struct RotatedCorners {
  int32_t x[4], y[4];
};
RotatedCorners rotated_corners(int32_t x, int32_t y, int32_t width, int32_t height, int32_t cx,
                               int32_t cy, int32_t angle, int32_t size, int32_t flags);

// Span routines of raster_rotated: one horizontal run of destination pixels
// stepping through the graphic in 16.16 fixed point from (ua, va) to
// (ub, vb). rotated_span writes length + 1 pixels; rotated_span_clipped starts `skip` steps
// in and writes count + 1. The g forms draw through `ghost`.
void rotated_span(uint8_t* dst, int32_t length, const uint8_t* pixels, int32_t width, int64_t ua,
             int64_t va, int64_t ub, int64_t vb);
void rotated_span_clipped(uint8_t* dst, int32_t length, int32_t count, int32_t skip, const uint8_t* pixels,
              int32_t width, int64_t ua, int64_t va, int64_t ub, int64_t vb);
void rotated_span_ghost(uint8_t* dst, int32_t length, const uint8_t* pixels, int32_t width, int64_t ua,
              int64_t va, int64_t ub, int64_t vb, const uint8_t* ghost);
void rotated_span_clipped_ghost(uint8_t* dst, int32_t length, int32_t count, int32_t skip, const uint8_t* pixels,
               int32_t width, int64_t ua, int64_t va, int64_t ub, int64_t vb,
               const uint8_t* ghost);

}  // namespace ornqx
