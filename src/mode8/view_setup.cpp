// The eye of a view: projection constants for the view's size, the horizon
// for its pitch, the directions of its left and right edges, and the
// transformation of map points into view space.
#include <algorithm>

#include "mode8/view_draw.h"
#include "runtime/player.h"

namespace ornqx::world {
namespace {

// The aspect of the screen the engine was configured for against the
// 320 x 240 picture the projection was designed on: (320 / 240) / (w / h).
Fixed aspect_factor(int32_t screen_width, int32_t screen_height) {
  if (screen_width <= 0 || screen_height <= 0) return kOne;
  return static_cast<Fixed>((int64_t{320} * screen_height * kOne) / (int64_t{240} * screen_width));
}

template <class T>
void grow_to(std::vector<T>& v, size_t n) {
  if (v.size() < n) v.resize(n);
}

}  // namespace

Fixed fog_level(const Pass& s, Fixed depth) {
  if (!s.m8.fog_on) return 0;
  return fix_quotient(sub_wrap(depth, s.view.fog_start), s.view.fog_range);
}

void set_up_view(Pass& s) {
  View& v = s.view;
  ViewDrawing& d = s.d;
  const Object& camera = *v.camera;
  const int32_t w = v.width, h = v.height;

  v.eye_offset = to_fixed(v.eye_height + 16);
  v.eye_z = add_wrap(v.eye_offset, camera.visual_z);
  v.projection_h = fix_mul(to_fixed(w) / 2, kProjectionFactor);
  v.projection_v = fix_mul(v.projection_h, aspect_factor(s.p.screen.width, s.p.screen.height));
  v.frustum_slope = fix_quotient(to_fixed(w) / 2, v.projection_h);

  const int32_t pitch = std::clamp(v.pitch, kPitchLowest, kPitchHighest);
  v.horizon = ((pitch - kPitchLowest) * h) >> 8;

  d.camera_x = camera.point->x;
  d.camera_y = camera.point->y;
  d.camera_angle = camera.angle & kAngleMask;
  d.camera_cos = fix_cos(d.camera_angle);
  d.camera_sin = fix_sin(d.camera_angle);

  // The edges lie 36 degrees either side of the camera's direction, in the
  // flat textures' orientation (the map's y reversed).
  const int32_t left = -d.camera_angle - kHalfFieldOfView;
  const int32_t right = -d.camera_angle + kHalfFieldOfView;
  v.left_cos = fix_cos(left);
  v.left_sin = fix_sin(left);
  v.step_cos = (fix_cos(right) - v.left_cos) / w;
  v.step_sin = (fix_sin(right) - v.left_sin) / w;

  // The sky: a third of a turn per sky width, its middle at the horizon and
  // 2 H rows high.
  d.sky_pixels = nullptr;
  if (Texture* sky = s.m8.record.sky) {
    d.sky_pixels = sprite_pixels(s.p, *sky);
    d.sky_columns = sprite_columns(*sky);
    d.sky_rows = sprite_rows(*sky);
  }
  if (d.sky_columns <= 0 || d.sky_rows <= 0) d.sky_pixels = nullptr;
  v.sky_scale_x = fix_mul(fix_quotient(to_fixed(2 * kHalfFieldOfView), to_fixed(w)), s.m8.record.sky_scale);
  v.sky_scale_y = d.sky_pixels ? fix_quotient(to_fixed(d.sky_rows), to_fixed(2 * h)) : 0;
  int32_t sky_angle = (-d.camera_angle - kHalfFieldOfView) % kSkyAngle;
  if (sky_angle < 0) sky_angle += kSkyAngle;
  d.sky_start = mul_wrap(sky_angle, s.m8.record.sky_scale);

  grow_to(d.top, static_cast<size_t>(w));
  grow_to(d.bottom, static_cast<size_t>(w));
  grow_to(d.rows, static_cast<size_t>(h));
  grow_to(d.records, static_cast<size_t>(kMaxDrawRecords));
  grow_to(d.masked, static_cast<size_t>(kMaxMaskedSpans));
}

void transform_point(Pass& s, Point& point) {
  const ViewDrawing& d = s.d;
  if (point.stamp == d.stamp) return;
  point.stamp = d.stamp;
  const Fixed dx = sub_wrap(point.x, d.camera_x), dy = sub_wrap(point.y, d.camera_y);
  point.depth = add_wrap(fix_mul(dx, d.camera_cos), fix_mul(dy, d.camera_sin));
  point.lateral = sub_wrap(fix_mul(dy, d.camera_cos), fix_mul(dx, d.camera_sin));
  const Fixed reach = fix_mul(s.view.frustum_slope, point.depth);
  point.left_test = sub_wrap(point.lateral, reach);
  point.right_test = add_wrap(point.lateral, reach);
  point.view_angle = fix_itan(point.depth, point.lateral);
}

}  // namespace ornqx::world
