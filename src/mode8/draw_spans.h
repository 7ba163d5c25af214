// The inner loops of the view drawing: a wall column, a floor or ceiling
// row, and the columns of objects and the sky, each reading texels through
// a light row (or mixing them through the translucency table). Only
// additions, shifts and table lookups; textures are walked column by
// column, which the transposed storage makes contiguous.
#pragma once
#include <cstdint>

#include "mode8/fixed.h"

namespace ornqx::world {

inline constexpr int32_t kTableSide = 256;

// A wall column of n pixels going down from `dst`: v wraps within the
// texture's height (mask = size - 1).
inline void draw_wall_span(uint8_t* dst, int32_t pitch, int32_t n, const uint8_t* column, Fixed v, Fixed step,
                           int32_t mask, const uint8_t* light) {
  uint32_t pos = static_cast<uint32_t>(v);
  const auto inc = static_cast<uint32_t>(step);
  const auto m = static_cast<uint32_t>(mask);
  for (; n > 0; --n, dst += pitch, pos += inc) *dst = light[column[(pos >> 16) & m]];
}

// A floor or ceiling row of n pixels: the packed position holds u in its
// low and v in its high 16 bits as fractions of the texture's side 2^shift,
// so that one addition steps both.
inline void draw_floor_span(uint8_t* dst, int32_t n, const uint8_t* texture, uint32_t pos, uint32_t step,
                            int32_t shift, const uint8_t* light) {
  const int32_t v_shift = 32 - shift, u_shift = 16 - shift;
  const uint32_t u_mask = (1u << shift) - 1;
  for (uint8_t* end = dst + n; dst < end; ++dst, pos += step)
    *dst = light[texture[((pos >> v_shift) << shift) | ((pos >> u_shift) & u_mask)]];
}

// An object or sky column: v does not wrap (the caller keeps it inside).
inline void draw_object_span(uint8_t* dst, int32_t pitch, int32_t n, const uint8_t* column, Fixed v, Fixed step,
                             const uint8_t* light) {
  for (; n > 0; --n, dst += pitch, v += step) *dst = light[column[v >> 16]];
}

// As above, leaving the pixels of texel 0 as they are.
inline void draw_masked_object_span(uint8_t* dst, int32_t pitch, int32_t n, const uint8_t* column, Fixed v,
                                    Fixed step, const uint8_t* light) {
  for (; n > 0; --n, dst += pitch, v += step)
    if (const uint8_t texel = column[v >> 16]) *dst = light[texel];
}

// Mixed with what is there: translucency table [texel x 256 + pixel] (its
// row 0 is the identity, so texel 0 leaves the pixel unchanged).
inline void draw_translucent_object_span(uint8_t* dst, int32_t pitch, int32_t n, const uint8_t* column, Fixed v,
                                         Fixed step, const uint8_t* ghost) {
  for (; n > 0; --n, dst += pitch, v += step) *dst = ghost[column[v >> 16] * kTableSide + *dst];
}

// See-through middles of portals: the wall column's wrapping, with texel 0
// transparent, lit or mixed.
inline void draw_masked_wall_span(uint8_t* dst, int32_t pitch, int32_t n, const uint8_t* column, Fixed v,
                                  Fixed step, int32_t mask, const uint8_t* light) {
  uint32_t pos = static_cast<uint32_t>(v);
  const auto inc = static_cast<uint32_t>(step);
  const auto m = static_cast<uint32_t>(mask);
  for (; n > 0; --n, dst += pitch, pos += inc)
    if (const uint8_t texel = column[(pos >> 16) & m]) *dst = light[texel];
}
inline void draw_translucent_wall_span(uint8_t* dst, int32_t pitch, int32_t n, const uint8_t* column, Fixed v,
                                       Fixed step, int32_t mask, const uint8_t* ghost) {
  uint32_t pos = static_cast<uint32_t>(v);
  const auto inc = static_cast<uint32_t>(step);
  const auto m = static_cast<uint32_t>(mask);
  for (; n > 0; --n, dst += pitch, pos += inc) *dst = ghost[column[(pos >> 16) & m] * kTableSide + *dst];
}

}  // namespace ornqx::world
