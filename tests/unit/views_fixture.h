// Drawing tests of the sector world: a painting player with a graphic file
// of single-colour and striped textures, a world made with the world
// builder, a camera object placed by hand, and one view drawn into a region
// of the screen.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "mkres.h"
#include "mode8/engine.h"
#include "paint_fixture.h"
#include "world_text.h"

namespace ornqx::test {

using world::Fixed;
using world::to_fixed;

struct ViewFixture : PaintFixture {
  static constexpr uint8_t kUntouched = 251;  // what the screen holds before a view is drawn
  int32_t file = 0;
  world::Object* camera = nullptr;

  // The textures of the file, each a single colour or stripes.
  static mkres::Graphic solid(int32_t code, int32_t side, uint8_t colour) {
    mkres::Graphic g = mkres::solid(side, side, colour);
    g.code = code;
    return g;
  }
  // A w x h graphic whose pixel (x, y) has the colour `colour(x, y)`.
  template <class Colour>
  static mkres::Graphic painted(int32_t code, int32_t w, int32_t h, Colour colour) {
    mkres::Graphic g = mkres::solid(w, h, 0);
    g.code = code;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) g.pixels[size_t(y * w + x)] = static_cast<uint8_t>(colour(x, y));
    return g;
  }
  // Columns in runs of `run` pixels alternating between two colours.
  static mkres::Graphic columns(int32_t code, int32_t w, int32_t h, int32_t run, uint8_t a, uint8_t b) {
    return painted(code, w, h, [=](int32_t x, int32_t) { return (x / run) % 2 ? b : a; });
  }
  // Rows in runs of `run` pixels alternating between two colours.
  static mkres::Graphic rows(int32_t code, int32_t w, int32_t h, int32_t run, uint8_t a, uint8_t b) {
    return painted(code, w, h, [=](int32_t, int32_t y) { return (y / run) % 2 ? b : a; });
  }

  // Texels numbered by colour: first + row (by_rows) or first + column,
  // so that each pixel drawn tells which texel it shows.
  static mkres::Graphic numbered(int32_t code, int32_t w, int32_t h, int32_t first, bool by_rows) {
    return painted(code, w, h, [=](int32_t x, int32_t y) { return first + (by_rows ? y : x); });
  }

  void textures(const std::vector<mkres::Graphic>& graphics) {
    file = load_fpg_image(p, mkres::fpg_bytes(graphics, mkres::test_palette()));
    ASSERT_GE(file, 0);
  }

  void world_from(const std::string& text) {
    const std::vector<uint8_t> bytes = mkres::build_world_file(text);
    load_world_image(p, bytes, file);
    p.mode8.initialised = true;
    ASSERT_NE(p.mode8.active_view, nullptr);
    ASSERT_EQ(p.errors.world_error, 0);
  }

  // An object standing at world (x, y) with its base at z, facing `angle`
  // (engine units), showing graphic `graph` of the texture file (0: none).
  world::Object& object(double x, double y, double z = 0, int32_t angle = 0, int32_t graph = 0) {
    Mode8& m = p.mode8;
    world::Object& o = m.objects.add();
    o.point = &m.points.add();
    o.point->x = static_cast<Fixed>(std::lround(x * 65536));
    o.point->y = static_cast<Fixed>(std::lround(y * 65536));
    o.z = o.visual_z = static_cast<Fixed>(std::lround(z * 65536));
    o.angle = static_cast<int16_t>(angle);
    o.flags = world::object_flag::at_creation;
    o.height = to_fixed(32);
    if (graph) o.texture = sprite_texture(p, graph, file);
    world::Sector* s = find_sector(p, o.point->x, o.point->y, true);
    EXPECT_NE(s, nullptr) << "object outside the world at " << x << ", " << y;
    link_object(o, s);
    return o;
  }

  void place_camera(double x, double y, double z = 0, int32_t angle = 0) { camera = &object(x, y, z, angle); }

  // Draws the view from the camera into the screen rectangle (x0, y0, w, h),
  // the rest of the screen left as it was.
  void draw(int32_t eye_height = 32, int32_t pitch = 0, int32_t x0 = 0, int32_t y0 = 0, int32_t w = 320,
            int32_t h = 200) {
    std::fill(p.screen.composition.begin(), p.screen.composition.end(), kUntouched);
    world::View& v = *p.mode8.active_view;
    v.target = p.screen.composition.data() + size_t(y0) * p.screen.width + x0;
    v.width = w;
    v.height = h;
    v.row_pitch = p.screen.width;
    v.camera = camera;
    v.eye_height = eye_height;
    v.pitch = pitch;
    draw_world_view(p, 0);
  }

  // The rows [first, end) of screen column x that hold colour c, as one
  // run; {-1, -1} when c is absent, {-2, -2} when it is not one run.
  std::pair<int, int> run_of(int32_t x, uint8_t c) const {
    int first = -1, end = -1;
    for (int y = 0; y < p.screen.height; ++y) {
      if (screen(x, y) != c) continue;
      if (first < 0) first = y;
      else if (end != y) return {-2, -2};
      end = y + 1;
    }
    return {first, end};
  }
  int count_of(uint8_t c) const {
    int n = 0;
    for (uint8_t v : p.screen.composition) n += v == c;
    return n;
  }
  const uint8_t* light(int level) const { return p.mode8.palette.light[level]; }
};

// The screen row of height h seen at depth d from eye height `eye` with the
// horizon at row `horizon`, in a 320 x 200 view on a 320 x 200 screen: the
// projection of 72 degrees across the view, scaled by the screen's aspect.
inline double row_of_height(double h, double d, double eye, double horizon) {
  const double ph = 160 * 1.37639, pv = ph * (4.0 / 3.0) * (200.0 / 320.0);
  return horizon + pv * (eye - h) / d;
}

}  // namespace ornqx::test
