// Unscaled, unrotated drawing: raster_whole (the caller guarantees the graphic
// lies wholly inside the destination) and raster_clipped (clipped to the window).
#include <algorithm>

#include "render/raster.h"
#include "render/raster_pixel.h"
#include "render/raster_wide.h"

namespace ornqx {
namespace {

using namespace raster_detail;

// Draws the visible block (vw x vh, starting `left` columns and `top` rows
// into the unmirrored placement) of a width x height graphic at dst. Each
// flag combination is its own instance of this loop.
template <bool MirrorX, bool MirrorY, bool Ghost>
void draw_block(uint8_t* dst, int32_t pitch, const uint8_t* pixels, int32_t width, int32_t height,
                int32_t left, int32_t top, int32_t vw, int32_t vh, const uint8_t* ghost) {
  for (int32_t r = 0; r < vh; ++r, dst += pitch) {
    // Only the source row is mirrored; dst still moves down the screen. With height 10 and top 2,
    // the first row drawn is 2 unmirrored and 7 mirrored.
    const int32_t row = MirrorY ? height - 1 - (top + r) : top + r;
    // The product is taken in 64 bits so that a large graphic cannot overflow int32_t.
    const uint8_t* src = pixels + static_cast<int64_t>(row) * width;
    if constexpr (MirrorX) {
      // The reversed rows read backwards from here: width 8 and left 2 start at column 5 and go
      // down to column 6 - vw.
      const uint8_t* last = src + (width - 1 - left);
      if constexpr (Ghost) row_ghost_rev(dst, last, vw, ghost);
      else row_opaque_rev(dst, last, vw);
    } else {
      if constexpr (Ghost) row_ghost(dst, src + left, vw, ghost);
      else row_opaque(dst, src + left, vw);
    }
  }
}

void draw_flags(uint8_t* dst, int32_t pitch, const uint8_t* pixels, int32_t width, int32_t height,
                int32_t left, int32_t top, int32_t vw, int32_t vh, int32_t flags,
                const uint8_t* ghost) {
  // Without a ghost table there is nothing to blend through, so the drawing falls back to opaque.
  if (!ghost) flags &= ~raster_flag::ghost;
  // The wide rows only merge opaque pixels, so ghost blocks and those narrower than 32 take the
  // loops below.
  if (!(flags & raster_flag::ghost) && vw >= 32 && wide_rows_available())
    return draw_block_opaque_wide(dst, pitch, pixels, width, height, left, top, vw, vh,
                                  flags & raster_flag::mirror_x, flags & raster_flag::mirror_y);
  // Bit 1 selects MirrorX, 2 MirrorY and 4 Ghost. Higher flag bits are masked off, so the default
  // case is exactly 7.
  switch (flags & 7) {
    case 0: return draw_block<false, false, false>(dst, pitch, pixels, width, height, left, top, vw, vh, ghost);
    case 1: return draw_block<true, false, false>(dst, pitch, pixels, width, height, left, top, vw, vh, ghost);
    case 2: return draw_block<false, true, false>(dst, pitch, pixels, width, height, left, top, vw, vh, ghost);
    case 3: return draw_block<true, true, false>(dst, pitch, pixels, width, height, left, top, vw, vh, ghost);
    case 4: return draw_block<false, false, true>(dst, pitch, pixels, width, height, left, top, vw, vh, ghost);
    case 5: return draw_block<true, false, true>(dst, pitch, pixels, width, height, left, top, vw, vh, ghost);
    case 6: return draw_block<false, true, true>(dst, pitch, pixels, width, height, left, top, vw, vh, ghost);
    default: return draw_block<true, true, true>(dst, pitch, pixels, width, height, left, top, vw, vh, ghost);
  }
}

}  // namespace

void raster_whole(Raster& r, const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
               int32_t height, int32_t flags) {
  if (width <= 0 || height <= 0) return;
  // Nothing is clipped here, so the whole rectangle must already fit the surface, whose width is
  // also the row pitch.
  uint8_t* dst = r.surface + static_cast<int64_t>(y) * r.surface_width + x;
  draw_flags(dst, r.surface_width, pixels, width, height, 0, 0, width, height, flags, r.ghost);
}

void raster_clipped(Raster& r, const uint8_t* pixels, int32_t x, int32_t y, int32_t width,
                int32_t height, int32_t flags) {
  if (width <= 0 || height <= 0) return;
  // 64-bit: a graphic placed near the int range must not wrap into view.
  const int64_t x64 = x, y64 = y;
  // The four values count the columns and rows cut from each side, with clipx1 and clipy1
  // exclusive. For a window of 0 to 320, x = -5 and width 20 give left 5, right 0 and vw 15.
  const int64_t left = std::max<int64_t>(0, r.clipx0 - x64);
  const int64_t right = std::max<int64_t>(0, x64 + width - r.clipx1);
  const int64_t top = std::max<int64_t>(0, r.clipy0 - y64);
  const int64_t bottom = std::max<int64_t>(0, y64 + height - r.clipy1);
  const int64_t vw = width - left - right, vh = height - top - bottom;
  // A graphic wholly outside leaves a negative size: x = 400, width 20 and clipx1 = 320 cut 100
  // columns, so vw is -80.
  if (vw <= 0 || vh <= 0) return;
  // The start is the graphic's corner moved inside the window. Only the window bounds the writes,
  // so it must itself lie within the surface.
  uint8_t* dst = r.surface + (y64 + top) * r.surface_width + (x64 + left);
  // The casts lose nothing: with vw and vh positive, left is below width and top below height.
  draw_flags(dst, r.surface_width, pixels, width, height, static_cast<int32_t>(left),
             static_cast<int32_t>(top), static_cast<int32_t>(vw), static_cast<int32_t>(vh), flags,
             r.ghost);
}

}  // namespace ornqx
