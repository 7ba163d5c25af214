// Loading world files: what a good file builds, the refusal of files that
// lie about their contents, texture rules, the light table, the constant
// tables, point location and linked points.
#include <gtest/gtest.h>

#include <cstring>

#include "world_fixture.h"

namespace ornqx::test {
namespace {

using namespace world;

// Adds nothing to the fixture but a suite name: the palette, the blending table and the load
// helpers all come from WorldFixture, set up afresh for each test.
class WorldLoad : public WorldFixture {};

// One room with a flag, and a second room behind a two-sided wall.
constexpr const char* kYard = R"(
world name="yard" sky=0
point a 0 0 kind=1 link=b
point b 0 256
sector s floor=-8 ceiling=96 fade=5 outline 0,0 0,256 256,256 256,0
sector t floor=0 ceiling=128 outline 256,0 256,256 512,256 512,0
flag 10 20 7
flag 30 40 7
)";

// Indices follow the order of the description, so point a is 0 and b is 1, sector s is 0 and t is
// 1. The checks below rely on that order.
TEST_F(WorldLoad, AGoodFileBuildsItsTables) {
  load(kYard);
  const Mode8& m = p.mode8;
  EXPECT_TRUE(m.initialised);
  EXPECT_EQ(p.errors.world_error, 0);
  EXPECT_EQ(m.sectors.count(), 2);
  EXPECT_EQ(m.walls.count(), 7);  // four each, one of them shared
  EXPECT_STREQ(m.record.name, "yard");
  const Sector& s = m.sectors[0];
  EXPECT_EQ(s.floor, to_fixed(-8));
  EXPECT_EQ(s.ceiling, to_fixed(96));
  EXPECT_EQ(s.fade, 5);
  EXPECT_EQ(s.ceiling_texture, nullptr);  // code 0: the sky above
  // Both sectors count the wall at x = 256, so the two counts add up to 8 while the wall table
  // holds 7.
  EXPECT_EQ(s.wall_count, 4);
  EXPECT_EQ(m.sectors[1].wall_count, 4);
  EXPECT_EQ(m.points[0].link, &m.points[1]);
  EXPECT_EQ(m.points[1].link, nullptr);
  EXPECT_EQ(m.points[0].stamp, -1);
  int one_sided = 0;
  for (int i = 0; i < m.walls.count(); ++i) {
    const Wall& w = m.walls[i];
    EXPECT_EQ(w.index, i);
    EXPECT_EQ(w.length, to_fixed(256));
    // Only the shared wall has a sector behind it. The other three walls of each room give the six
    // expected below.
    one_sided += w.back == nullptr;
  }
  EXPECT_EQ(one_sided, 6);
  // An ASSERT, not an EXPECT, because the next lines index flags[1] and must not run on a shorter
  // list.
  ASSERT_EQ(m.flags.size(), 2u);
  EXPECT_EQ(m.flags[1].x, to_fixed(30));
  EXPECT_EQ(m.flags[1].y, to_fixed(40));
  ASSERT_NE(m.active_view, nullptr);
  EXPECT_EQ(m.active_view->fog_range, to_fixed(100));
  ASSERT_NE(m.record.sky, nullptr);  // the placeholder when the sky is missing
  EXPECT_EQ(m.record.sky->code, -1);
  for (int v = 0; v < kViewSlots; ++v) EXPECT_EQ(m.view_region[v], -1);
}

// Damage done to the bytes of a good file, and whether the file still loads.
struct Damage {
  const char* what;
  // A plain function pointer, so the lambdas stored here cannot capture anything. Whatever varies
  // between cases has to reach them through static storage.
  void (*apply)(std::vector<uint8_t>&);
};

// Uses memcpy since `at` need not be aligned. Nothing checks the range: `at` plus the size of the
// value must lie within the vector.
void put16(std::vector<uint8_t>& b, size_t at, int16_t v) { std::memcpy(&b[at], &v, 2); }
void put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }

// Offsets in kYard's file (no editor block): counts at 16, points at 24
// (2 x 16, then the corners 2..5 of the second room), sectors after them.
constexpr size_t kCounts = 16, kPoints = 24;
// Reads the point count from the bytes, low byte first, at 16 bytes a point. With six points the
// sectors start at 24 + 96 = 120. Call it while the count is still intact: a case that damages the
// count or cuts the file must work out its offset first.
size_t sectors_at(const std::vector<uint8_t>& b) { return kPoints + 16 * static_cast<size_t>(b[kCounts] | b[kCounts + 1] << 8); }
// The 2 here and the 7 below are kYard's sector and wall counts, written by hand. Adding a room or
// a wall to kYard means changing them too. With six points the walls start at 120 + 72 = 192 and
// the flags at 192 + 308 = 500.
size_t walls_at(const std::vector<uint8_t>& b) { return sectors_at(b) + 36 * 2; }
size_t flags_at(const std::vector<uint8_t>& b) { return walls_at(b) + 44 * 7; }

TEST_F(WorldLoad, FilesThatLieAreRefusedAsBadWorlds) {
  const std::vector<uint8_t> good = mkres::build_world_file(kYard);
  std::vector<Damage> cases;
  // Static so that the captureless lambda below can read it. It is read when a case is applied,
  // not when it is pushed, so the loop further down has to set it before each call.
  static int byte_index;
  // Flipping one bit with XOR changes the byte whatever it holds, so each of these eight cases
  // spoils exactly one byte of the magic.
  for (int i = 0; i < 8; ++i) cases.push_back({"magic byte", [](std::vector<uint8_t>& b) { b[byte_index] ^= 0x40; }});
  const Damage others[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"only the magic", [](std::vector<uint8_t>& b) { b.resize(8); }},
      {"cut in the editor length", [](std::vector<uint8_t>& b) { b.resize(10); }},
      {"cut in the counts", [](std::vector<uint8_t>& b) { b.resize(20); }},
      {"cut in the points", [](std::vector<uint8_t>& b) { b.resize(kPoints + 20); }},
      {"cut in the sectors", [](std::vector<uint8_t>& b) { b.resize(sectors_at(b) + 40); }},
      {"cut in the walls", [](std::vector<uint8_t>& b) { b.resize(walls_at(b) + 50); }},
      {"cut in the flags", [](std::vector<uint8_t>& b) { b.resize(flags_at(b) + 13); }},
      {"cut in the world block", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"editor block longer than the file", [](std::vector<uint8_t>& b) { put32(b, 8, 1 << 30); }},
      {"negative editor block", [](std::vector<uint8_t>& b) { put32(b, 8, -4); }},
      {"one point too many", [](std::vector<uint8_t>& b) { put16(b, kCounts, static_cast<int16_t>(b[kCounts] + 1)); }},
      {"negative wall count", [](std::vector<uint8_t>& b) { put16(b, kCounts + 4, -1); }},
      {"huge flag count", [](std::vector<uint8_t>& b) { put16(b, kCounts + 6, 32767); }},
      {"point linked past the points", [](std::vector<uint8_t>& b) { put16(b, kPoints + 14, 99); }},
      {"sector linked past the sectors", [](std::vector<uint8_t>& b) { put16(b, sectors_at(b) + 8, 2); }},
      {"wall from a missing point", [](std::vector<uint8_t>& b) { put16(b, walls_at(b) + 4, 300); }},
      {"wall to a negative point", [](std::vector<uint8_t>& b) { put16(b, walls_at(b) + 6, -1); }},
      {"wall in front of a missing sector", [](std::vector<uint8_t>& b) { put16(b, walls_at(b) + 8, 2); }},
      {"wall without a front sector", [](std::vector<uint8_t>& b) { put16(b, walls_at(b) + 8, -1); }},
      {"wall backed by a missing sector", [](std::vector<uint8_t>& b) { put16(b, walls_at(b) + 10, 5); }},
  };
  // Appended after the magic cases, which must keep positions 0 to 7 because their position is
  // also the number of the byte they damage.
  for (const Damage& d : others) cases.push_back(d);
  for (size_t i = 0; i < cases.size(); ++i) {
    byte_index = static_cast<int>(i);
    // A fresh copy for each case, so that one damage never adds to another and a refusal can be
    // put down to a single cause.
    std::vector<uint8_t> bytes = good;
    cases[i].apply(bytes);
    ::testing::internal::CaptureStderr();
    load_bytes(bytes);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.errors.world_error, error::bad_world_file) << cases[i].what;
    EXPECT_NE(err.find("world file refused"), std::string::npos) << cases[i].what;
    // A refused file leaves an empty world rather than half of one: no sectors and no walls, yet
    // still marked as initialised.
    EXPECT_EQ(p.mode8.sectors.count(), 0) << cases[i].what;
    EXPECT_EQ(p.mode8.walls.count(), 0) << cases[i].what;
    EXPECT_TRUE(p.mode8.initialised) << cases[i].what;
    p.errors.world_error = 0;
  }
  // A back index of -1 and negative sector links are "none", not damage.
  std::vector<uint8_t> bytes = good;
  // Any negative link counts as none, not just -1, whereas link 2 was refused above because only
  // sectors 0 and 1 exist. Wall end points and front sectors are compulsory, so there -1 is an
  // error.
  put16(bytes, sectors_at(bytes) + 10, -7);
  load_bytes(bytes);
  EXPECT_EQ(p.errors.world_error, 0);
  EXPECT_EQ(p.mode8.sectors.count(), 2);
}

// The flags run from x = 0 to x = 1499 although the rooms end at 512, so a flag need not lie
// inside a sector to be loaded.
TEST_F(WorldLoad, MoreThanAThousandFlagsLoad) {
  std::string text = kTwoRooms;
  for (int i = 0; i < 1500; ++i) text += "flag " + std::to_string(i) + " 5 " + std::to_string(i) + "\n";
  load(text);
  EXPECT_EQ(p.errors.world_error, 0);
  ASSERT_EQ(p.mode8.flags.size(), 1500u);
  EXPECT_EQ(p.mode8.flags[1499].number, 1499);
}

// The light table has rows 0 to 15, and a fade selects a row. Values above that end at 15 and do
// not wrap: keeping only the low four bits would turn 200 into 8 and 16 into 0.
TEST_F(WorldLoad, FadesOutsideTheLightTableAreKeptInIt) {
  load(R"(
sector s fade=200 wall_fade=16 outline 0,0 0,64 64,64 64,0
)");
  EXPECT_EQ(p.mode8.sectors[0].fade, 15);
  EXPECT_EQ(p.mode8.walls[0].fade, 15);
}

std::string room_with_texture(int32_t code) {
  return "sector s floor=0 ceiling=64 floor_tex=" + std::to_string(code) + " outline 0,0 0,64 64,64 64,0\n";
}

TEST_F(WorldLoad, SurfaceTexturesAreAPowerOfTwoWideAndNoShorter) {
  const int32_t file = graphics({{{1, 100, 100, 7}}, {{2, 2048, 2048, 8}}, {{3, 4096, 4096, 9}}, {{4, 64, 32, 10}},
                                 {{5, 64, 128, 11}}, {{6, 1, 1, 12}}});
  ASSERT_TRUE(p.graphics.g[file].loaded());
  // Code 1 fails because 100 is no power of two, and code 4 because 32 rows are fewer than its 64
  // columns. Among the powers of two, 2048 is still accepted while 4096 is too wide and 1 too
  // narrow. Code 5 shows that a surface may be taller than it is wide.
  struct Case {
    int32_t code;
    bool accepted;
  } cases[] = {{1, false}, {2, true}, {3, false}, {4, false}, {5, true}, {6, false}};
  for (const Case& c : cases) {
    // Cleared by hand so that an accepted texture is not blamed for the error of the refused one
    // before it.
    p.errors.world_error = 0;
    load(room_with_texture(c.code), file);
    const Texture* t = p.mode8.sectors[0].floor_texture;
    EXPECT_EQ(t != nullptr, c.accepted) << c.code;
    EXPECT_EQ(p.errors.world_error, c.accepted ? 0 : error::bad_texture_size) << c.code;
    // A refused texture leaves a null pointer, so the shift is checked only for accepted ones: 11
    // for a width of 2048, 6 for 64.
    if (t) {
      EXPECT_EQ(1 << t->shift, t->width) << c.code;
    }
  }
}

TEST_F(WorldLoad, AMissingTextureComposesItsMessage) {
  const int32_t file = graphics({{{1, 64, 64, 7}}});
  ProgramTexts& t = p.files.program_texts;
  // Starts from an empty block of texts, so the message found below can only come from the load
  // that follows.
  adopt_texts_block(t, std::vector<char>{});
  load(room_with_texture(42), file);
  EXPECT_EQ(p.errors.world_error, error::texture_not_found);
  const char* message = program_text(t, error::texture_not_found);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(std::string(message), " 42  " + std::to_string(file));
  // The next message takes the last one's place in the texts.
  const size_t size = t.block_bytes.size();
  // Codes 42 and 43 have the same number of digits, so their messages are equally long. The block
  // keeps its size only if each message replaces the last; appending would make it grow three
  // times.
  for (int i = 0; i < 3; ++i) load(room_with_texture(43), file);
  EXPECT_EQ(t.block_bytes.size(), size);
  EXPECT_EQ(std::string(program_text(t, error::texture_not_found)), " 43  " + std::to_string(file));
  // Codes outside 1..999 leave the slot empty without a word.
  p.errors.world_error = 0;
  load(room_with_texture(5000), file);
  EXPECT_EQ(p.errors.world_error, 0);
  EXPECT_EQ(p.mode8.sectors[0].floor_texture, nullptr);
}

TEST_F(WorldLoad, SurfacesAreTransposedOnceAndSharedByCodeAndFile) {
  mkres::Graphic g = mkres::solid(4, 4, 0);
  g.code = 3;
  // Numbers the pixels row by row from 1, so pixel (x, y) holds y * 4 + x + 1 and its place in
  // memory can be told from its value.
  for (int i = 0; i < 16; ++i) g.pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
  const int32_t file = load_fpg_image(p, mkres::fpg_bytes({g}, mkres::test_palette()));
  load(R"(
sector s floor_tex=3 ceiling_tex=3 outline 0,0 0,64 64,64 64,0
)", file);
  Sector& s = p.mode8.sectors[0];
  ASSERT_NE(s.floor_texture, nullptr);
  // The same pointer, not merely equal contents: floor and ceiling name the same code in the same
  // file and so share one texture.
  EXPECT_EQ(s.floor_texture, s.ceiling_texture);
  const uint8_t* px = surface_pixels(p, *s.floor_texture);
  // Column x of the graphic is now contiguous: byte x * 4 + y is pixel (x, y).
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(px[x * 4 + y], y * 4 + x + 1);
  // Loading the world again and drawing again does not transpose it back.
  load(R"(
sector s floor_tex=3 outline 0,0 0,64 64,64 64,0
)", file);
  // Transposing a square twice restores it, so a second pass would show here as px[1] = 2 and
  // px[4] = 5. The sector is looked up again because the world has been loaded anew since `s` was
  // taken.
  px = surface_pixels(p, *p.mode8.sectors[0].floor_texture);
  EXPECT_EQ(px[1], 5);
  EXPECT_EQ(px[4], 2);
}

TEST_F(WorldLoad, ASurfaceWhoseGraphicIsGoneBecomesAPlaceholder) {
  const int32_t file = graphics({{{3, 8, 8, 7}}});
  load(room_with_texture(3), file);
  // The reference stays usable after the file is unloaded, because the world that owns the texture
  // is not reloaded. The loss is noticed when the pixels are asked for, and this same object then
  // changes from 8 wide to a black placeholder 2 wide.
  Texture& t = *p.mode8.sectors[0].floor_texture;
  unload_fpg(p, file);
  const uint8_t* px = surface_pixels(p, t);
  EXPECT_EQ(t.width, 2);
  EXPECT_EQ(px[0], find_color(p, 0, 0, 0));
}

TEST_F(WorldLoad, SpritesKeepAColumnMajorCopy) {
  // Three wide and two high, a size the surface rule would refuse: sprites need neither a power of
  // two nor enough height.
  mkres::Graphic g = mkres::solid(3, 2, 0);
  g.code = 9;
  g.pixels = {1, 2, 3, 4, 5, 6};
  const int32_t file = load_fpg_image(p, mkres::fpg_bytes({g}, mkres::test_palette()));
  load(kTwoRooms, file);
  Texture* t = sprite_texture(p, 9, file);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  EXPECT_EQ(t->anchor_x, 1);
  EXPECT_EQ(t->anchor_y, 1);
  const uint8_t* px = sprite_pixels(p, *t);
  // The rows are 1 2 3 and 4 5 6, so reading down each column gives 1 4, 2 5, 3 6. Width and
  // height above still describe the upright picture.
  const uint8_t columns[] = {1, 4, 2, 5, 3, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(px[i], columns[i]);
  // Asking again for the same code and file returns the same object instead of building another.
  EXPECT_EQ(sprite_texture(p, 9, file), t);
}

// The brightness of colour c's entry in row k of the light table.
int brightness(Player& p, int k, int c) {
  // The light table holds palette indices, not intensities, so the index must be looked up in the
  // palette, three bytes to a colour, before rows can be compared.
  const uint8_t shown = p.mode8.palette.light[k][c];
  return p.palette.rgb[shown * 3] + p.palette.rgb[shown * 3 + 1] + p.palette.rgb[shown * 3 + 2];
}

TEST_F(WorldLoad, TheLightTableFadesEveryColourTowardTheFog) {
  load(kTwoRooms);
  const int white = find_color(p, 63, 63, 63), black = find_color(p, 0, 0, 0);
  struct Fog {
    int r, g, b;
  } fogs[] = {{0, 0, 0}, {63, 63, 63}, {63, 0, 0}};
  for (const Fog& f : fogs) {
    set_fog_table(p, true, f.r, f.g, f.b);
    const uint8_t fog = find_color(p, f.r, f.g, f.b);
    for (int c = 0; c < 256; ++c) {
      // Row 0 is no fog at all and row 15 nothing but fog, whichever fog colour is chosen. Row 8
      // is checked against the translucency table, which already holds the even mix of two
      // colours.
      EXPECT_EQ(p.mode8.palette.light[0][c], c);
      EXPECT_EQ(p.mode8.palette.light[15][c], fog);
      // Half way: the mix of the colour with the fog (colour 0's real mix
      // is the one the translucency table keeps aside).
      const uint8_t half = c == 0 ? p.palette.ghost_storage[fog] : p.palette.ghost[c * 256 + fog];
      EXPECT_EQ(p.mode8.palette.light[8][c], half) << c;
    }
    // Drawing colour 0 translucently still leaves the destination alone.
    for (int c = 0; c < 256; ++c) ASSERT_EQ(p.palette.ghost[c], c);
  }
  set_fog_table(p, true, 0, 0, 0);
  // Less or equal, not strictly less: neighbouring rows may fall on the same palette colour.
  for (int k = 1; k < 16; ++k) EXPECT_LE(brightness(p, k, white), brightness(p, k - 1, white)) << k;
  EXPECT_EQ(p.mode8.palette.light[15][white], black);
  // With the second argument false the fog colour has no effect, and white stays white in all
  // sixteen rows.
  set_fog_table(p, false, 0, 0, 0);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(p.mode8.palette.light[k][white], white);
}

TEST(WorldMath, TablesHoldTheirExactEntries) {
  // A full turn is 2048 units, so index 512 is a quarter turn and its sine is 65536, or 1.0.
  // Fractions are cut off: the sine at 256 is 46340.95 and is stored as 46340.
  const MathTables& t = math_tables();
  struct Entry {
    int i;
    int32_t sine, cosine;
  } entries[] = {{0, 0, 65536},      {100, 19792, 62475}, {256, 46340, 46340},
                 {512, 65536, 0},    {1000, 4821, -65358}, {1024, 0, -65536}, {1536, -65536, 0}};
  for (const Entry& e : entries) {
    EXPECT_EQ(t.sine[e.i], e.sine) << e.i;
    EXPECT_EQ(t.cosine[e.i], e.cosine) << e.i;
  }
  // Index k stands for the slope (k - 512) / 512, and the value is the angle in units times 65536.
  // Slope -1 at index 0 gives -256 * 65536 = -16777216, an eighth of a turn, and index 512 gives
  // 0.
  struct Arc {
    int k;
    int32_t value;
  } arcs[] = {{0, -16777216}, {100, -14474337}, {512, 0}, {700, 7517163}, {1023, 16756334}};
  for (const Arc& a : arcs) EXPECT_EQ(t.arctangent[a.k], a.value) << a.k;
}

TEST(WorldMath, FixedPointOperations) {
  EXPECT_EQ(fix_mul(to_fixed(3), to_fixed(-2)), to_fixed(-6));
  EXPECT_EQ(fix_mul(kOne / 2, kOne / 2), kOne / 4);
  EXPECT_EQ(fix_quotient(to_fixed(1), to_fixed(4)), kOne / 4);
  // Dividing by zero does not trap; it hands back the dividend.
  EXPECT_EQ(fix_quotient(to_fixed(-7), 0), to_fixed(-7));
  EXPECT_EQ(fix_quotient(to_fixed(-1), to_fixed(3)), -21845);  // toward zero
  // The distance is an estimate, the sum of both sides less half the shorter one: 3 + 4 - 1.5 =
  // 5.5, where the true length is 5.
  EXPECT_EQ(fix_dist(0, 0, to_fixed(3), to_fixed(-4)), to_fixed(3 + 4) - to_fixed(3) / 2);
  // Neither rounding down nor rounding to the nearest: 5 gives 3 although its root is 2.24, while
  // 18 gives 4 from 4.24. Callers must not assume that r * r <= n. The largest input gives 65536,
  // which needs 17 bits.
  struct Root {
    uint32_t n, r;
  } roots[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {16, 4}, {18, 4}, {20, 5}, {4294967295u, 65536}};
  for (const Root& r : roots) EXPECT_EQ(long_sqrt(r.n), r.r) << r.n;
  // Directions in engine units x 65536, counter-clockwise from +x.
  struct Direction {
    Fixed x, y;
    int32_t units;
  } dirs[] = {{0, 0, 0},          {kOne, 0, 0},     {0, kOne, 512},  {-kOne, 0, 1024},
              {0, -kOne, 1536},   {kOne, kOne, 255}, {-kOne, kOne, 768}, {kOne, -kOne, 1792}};
  // The shift drops the fraction, so the diagonal (1, 1) shows 255: its angle comes out just under
  // the exact 256. The null vector gives direction 0.
  for (const Direction& d : dirs) EXPECT_EQ(fix_itan(d.x, d.y) >> 16, d.units) << d.x << "," << d.y;
}

TEST_F(WorldLoad, PointLocation) {
  load(R"(
point p 64 256
point q 64 0
sector west floor=0 ceiling=128 outline 0,0 0,256 256,256 256,0
sector east floor=0 ceiling=128 outline 256,0 256,256 512,256 512,0
wall p q front=east flags=skip_locate
)");
  // On the borders, x = 0 belongs to west and x = 256 to east, while y = 256 is inside and y = 0
  // outside. The wall at x = 64 names east as its front: from x = 32 it yields sector 1 unless
  // skipped walls are honoured, but from x = 100, past it, it has no influence.
  struct Case {
    int32_t x, y;
    bool honour_skip;
    int sector;
  } cases[] = {
      {128, 128, true, 0},  {300, 128, true, 1},  {600, 128, true, -1}, {-10, 128, true, -1},
      {128, 300, true, -1}, {256, 128, true, 1},  {0, 128, true, 0},    {128, 0, true, -1}, {128, 256, true, 0},
      {32, 128, true, 0},   {32, 128, false, 1},  {100, 128, false, 0}, {511, 1, true, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(index_of(sector_at(c.x, c.y, c.honour_skip)), c.sector) << c.x << "," << c.y << " " << c.honour_skip;
}

TEST_F(WorldLoad, LinkedPointsFollowByTheirKind) {
  load(R"(
point lone 0 0
point x_only 0 0 kind=1 link=lone
point both 0 0 kind=3 link=lone
point y_only 0 0 kind=2 link=lone
point still 0 0 kind=0 link=lone
point ring_a 0 0 kind=1 link=ring_b
point ring_b 0 0 kind=2 link=ring_a
sector s outline 0,0 0,64 64,64 64,0
)");
  Mode8& m = p.mode8;
  // The kind filters only the point's own move: 1 takes x, 2 takes y, 3 both, 0 neither. The link
  // receives the full offset, so moving `still` leaves it in place and shifts `lone` by (10, 20).
  // Links run one way, so moving `lone` moves no other point. In the ring each point moves once
  // and the walk ends.
  struct Case {
    int start;
    // Offsets of points 0..6 after moving `start` by (10, 20).
    int32_t moved[7][2];
  } cases[] = {
      {0, {{10, 20}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {1, {{10, 20}, {10, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {2, {{10, 20}, {0, 0}, {10, 20}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {3, {{10, 20}, {0, 0}, {0, 0}, {0, 20}, {0, 0}, {0, 0}, {0, 0}}},
      {4, {{10, 20}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {5, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 0}, {0, 20}}},
  };
  for (const Case& c : cases) {
    // Moves add to the coordinates, so all seven points go back to zero before each case.
    for (int i = 0; i < 7; ++i) m.points[i].x = m.points[i].y = 0;
    move_point(m.points[c.start], to_fixed(10), to_fixed(20));
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(m.points[i].x, to_fixed(c.moved[i][0])) << "start " << c.start << " point " << i;
      EXPECT_EQ(m.points[i].y, to_fixed(c.moved[i][1])) << "start " << c.start << " point " << i;
    }
  }
}

}  // namespace
}  // namespace ornqx::test
