// Draws the demo's pictures as indexed PNG files, the way an artist would
// hand them over: the background, the sprites and the textures of the
// walkable level, all with one palette.
// The build then turns them into game files with mkres (see CMakeLists.txt).
//
// usage: draw_pictures OUTPUT_DIRECTORY
#include <cmath>
#include <cstdio>
#include <string>

#include "mkres.h"

namespace {

// Colour ranges of the palette (6-bit components).
constexpr int kSky = 1;       // 1..63: night blue to dawn
constexpr int kGround = 64;   // 64..127: dark to light green
constexpr int kWarm = 128;    // 128..191: red to yellow
constexpr int kGrey = 192;    // 192..223
constexpr int kCool = 224;    // 224..255: violet to cyan

mkres::Palette demo_palette() {
  mkres::Palette p{};
  auto set = [&](int i, double r, double g, double b) {
    p[i * 3] = static_cast<uint8_t>(r * 63), p[i * 3 + 1] = static_cast<uint8_t>(g * 63),
          p[i * 3 + 2] = static_cast<uint8_t>(b * 63);
  };
  for (int i = 0; i < 63; ++i) {
    const double t = i / 62.0;
    set(kSky + i, 0.05 + 0.75 * t * t, 0.05 + 0.45 * t, 0.25 + 0.55 * t);
  }
  for (int i = 0; i < 64; ++i) {
    const double t = i / 63.0;
    set(kGround + i, 0.05 + 0.3 * t, 0.15 + 0.6 * t, 0.05 + 0.2 * t);
    set(kWarm + i, 0.5 + 0.5 * t, 0.1 + 0.85 * t, 0.05 + 0.2 * t * t);
  }
  for (int i = 0; i < 32; ++i) {
    const double t = i / 31.0;
    set(kGrey + i, 0.1 + 0.9 * t, 0.1 + 0.9 * t, 0.12 + 0.88 * t);
    set(kCool + i, 0.45 - 0.4 * t, 0.2 + 0.75 * t, 0.9);
  }
  return p;
}

struct Canvas {
  mkres::Graphic g;
  Canvas(int w, int h, std::initializer_list<mkres::Point> points = {}) {
    g.width = w, g.height = h;
    g.pixels.assign(static_cast<size_t>(w) * h, 0);
    g.points.assign(points.begin(), points.end());
  }
  void put(int x, int y, int colour) {
    if (x >= 0 && y >= 0 && x < g.width && y < g.height) g.pixels[y * g.width + x] = static_cast<uint8_t>(colour);
  }
};

int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

mkres::Graphic background() {
  Canvas c(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const double hill = 140 + 14 * std::sin(x / 37.0) + 8 * std::sin(x / 13.0 + 1.0);
      int colour;
      if (y < hill) {
        colour = kSky + clampi(y * 62 / 140, 0, 62);
        const double dx = x - 250, dy = y - 60;  // the rising sun
        if (dx * dx + dy * dy < 22 * 22) colour = kWarm + 40 + clampi(static_cast<int>(20 - std::sqrt(dx * dx + dy * dy)), 0, 23);
        if (((x * 73 + y * 151) % 997) == 0 && y < 90) colour = kGrey + 31;  // stars
      } else {
        const int band = (x / 16 + y / 8) & 1;  // fields
        colour = kGround + clampi(static_cast<int>((y - hill) * 1.2), 0, 40) + band * 12;
      }
      c.put(x, y, colour);
    }
  return c.g;
}

// A small aeroplane pointing right, so that mirroring shows.
mkres::Graphic ship() {
  Canvas c(40, 24, {{20, 12}});
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      const int dy = std::abs(y - 12);
      const bool body = dy <= 3 && x >= 2 && x <= 36 - dy;
      const bool wing = x >= 14 && x <= 24 && dy <= 11 - (x - 14) / 2 && dy >= 3;
      const bool tail = x <= 7 && dy <= 7 - x / 2 && y < 12;
      if (body) c.put(x, y, kWarm + 20 + (12 - dy * 3) + x / 3);
      else if (wing || tail) c.put(x, y, kGrey + 10 + (x % 11));
    }
  c.put(33, 11, kCool + 28), c.put(33, 12, kCool + 28), c.put(32, 11, kCool + 30);
  return c.g;
}

// A shaded ball.
mkres::Graphic ball() {
  Canvas c(24, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const double dx = x - 11.5, dy = y - 11.5;
      if (dx * dx + dy * dy > 11.5 * 11.5) continue;
      const double lx = x - 7.0, ly = y - 7.0;
      c.put(x, y, kCool + clampi(31 - static_cast<int>(std::sqrt(lx * lx + ly * ly) * 1.6), 0, 31));
    }
  return c.g;
}

// A five-pointed star for rotation.
mkres::Graphic star() {
  Canvas c(32, 32);
  const double pi = 3.14159265358979;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
      const double a = std::atan2(dy, dx) + pi / 2;
      const double edge = 7 + 9 * std::pow(std::fabs(std::cos(a * 2.5)), 3.0);
      if (r <= edge) c.put(x, y, kWarm + 63 - clampi(static_cast<int>(r * 2.5), 0, 40));
    }
  return c.g;
}

// A soft glowing disc, drawn translucent.
mkres::Graphic glow() {
  Canvas c(48, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const double dx = x - 23.5, dy = y - 23.5, r = std::sqrt(dx * dx + dy * dy);
      if (r <= 23.5) c.put(x, y, kWarm + 63 - clampi(static_cast<int>(r * 2), 0, 47));
    }
  return c.g;
}

// The mouse pointer: an arrow with its tip at the centre point.
mkres::Graphic pointer() {
  Canvas c(9, 13, {{0, 0}});
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x <= y && x < 9; ++x) {
      const bool border = x == 0 || x == y || y == 12;
      if (y < 10 || x < 4) c.put(x, y, border ? kGrey : kGrey + 31);
    }
  return c.g;
}


// ---- The walkable level's textures (walls and flats are 64 x 64) ----

// Bricks in courses of 16 texels, mortar between them, a little variation.
mkres::Graphic bricks() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int course = y / 16, shifted = (x + (course % 2) * 16) % 32;
      const bool mortar = y % 16 == 0 || shifted == 0;
      const unsigned hash = (static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u) * 2246822519u;
      const int grain = static_cast<int>(hash >> 30) + (course * 3 + (x + (course % 2) * 16) / 32 * 5) % 7;
      c.put(x, y, mortar ? kGrey + 12 : kWarm + 6 + grain);
    }
  return c.g;
}

// Square stone slabs with darker joints.
mkres::Graphic slabs() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool joint = x % 32 == 0 || y % 32 == 0;
      const int tone = ((x / 32 + y / 32) % 2) * 4 + ((x * 5 + y * 3) % 3);
      c.put(x, y, joint ? kGrey + 3 : kGrey + 14 + tone);
    }
  return c.g;
}

// Wooden planks for the hall's ceiling.
mkres::Graphic planks() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool gap = x % 16 == 0;
      c.put(x, y, gap ? kWarm : kWarm + 14 + (y * 3 + x / 16 * 11) % 6);
    }
  return c.g;
}

// The faces of the steps: light stone with a dark edge at the top.
mkres::Graphic riser() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) c.put(x, y, y % 16 < 2 ? kGrey + 4 : kGrey + 22 + (x * 3 + y) % 3);
  return c.g;
}

// Iron bars with a rail top and bottom; colour 0 between them is open.
mkres::Graphic fence() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool rail = y < 4 || (y >= 56 && y < 60);
      const bool bar = x % 16 >= 6 && x % 16 < 10;
      if (rail || bar) c.put(x, y, kGrey + 6 + (bar ? (x % 16 - 6) * 2 : 2));
    }
  return c.g;
}

// Grass with tufts.
mkres::Graphic grass() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) c.put(x, y, kGround + 14 + ((x * 17 + y * 31 + (x * y) % 7) % 11));
  return c.g;
}

// The sky, wrapped round the horizon three times a turn: dawn colours from
// the top down with soft bands of cloud.
mkres::Graphic sky() {
  Canvas c(512, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 512; ++x) {
      // Long thin streaks: the sky is stretched about three times upward.
      const double cloud = std::sin(y * 0.45 + std::sin(x * 0.05) * 3) * std::sin(x * 0.031 + y * 0.1);
      int colour = kSky + clampi(y * 50 / 128 + 6, 0, 62);
      if (cloud > 0.6 && y > 20 && y < 64) colour = kGrey + clampi(16 + static_cast<int>(cloud * 14), 0, 31);
      c.put(x, y, colour);
    }
  return c.g;
}

// A small tree standing on its trunk (the bottom centre is its base).
mkres::Graphic tree() {
  Canvas c(32, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) {
      const double dx = x - 15.5, dy = y - 22.0;
      if (dx * dx + dy * dy * 0.7 < 15 * 15) c.put(x, y, kGround + 20 + clampi(static_cast<int>(12 - dx - dy / 2), 0, 30));
      else if (y >= 36 && std::abs(x - 15.5) < 2.5) c.put(x, y, kWarm + 4);
    }
  return c.g;
}

// A lamp on a post.
mkres::Graphic lamp() {
  Canvas c(16, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) {
      const double dx = x - 7.5, dy = y - 7.5;
      if (dx * dx + dy * dy < 7 * 7) c.put(x, y, kWarm + 63 - clampi(static_cast<int>(std::sqrt(dx * dx + dy * dy) * 3), 0, 20));
      else if (y >= 14 && std::abs(x - 7.5) < 1.5) c.put(x, y, kGrey + 8);
      else if (y >= 60 && std::abs(x - 7.5) < 5) c.put(x, y, kGrey + 10);
    }
  return c.g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_pictures OUTPUT_DIRECTORY\n");
    return 1;
  }
  const std::string dir = argv[1];
  const mkres::Palette pal = demo_palette();
  const std::pair<const char*, mkres::Graphic> pictures[] = {
      {"back.png", background()}, {"ship.png", ship()}, {"ball.png", ball()},
      {"star.png", star()},       {"glow.png", glow()}, {"pointer.png", pointer()},
      {"bricks.png", bricks()},   {"slabs.png", slabs()}, {"planks.png", planks()},
      {"riser.png", riser()},     {"fence.png", fence()}, {"grass.png", grass()},
      {"sky.png", sky()},         {"tree.png", tree()},   {"lamp.png", lamp()}};
  for (const auto& [name, g] : pictures) {
    std::string error;
    if (!mkres::write_png(dir + "/" + name, g, pal, error)) {
      std::fprintf(stderr, "draw_pictures: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
