// The graphic store: file slots, the walk over FPG records, the lookup and
// its errors, run-time graphics and new_map.
#include <cstring>

#include "graphics_fixture.h"

namespace ornqx::test {
namespace {

// The shared palette keeps these tests about records and slots; a graphic's code is the one given
// to graphic().
std::vector<uint8_t> fpg_of(std::vector<mkres::Graphic> graphics) {
  return mkres::fpg_bytes(graphics, mkres::test_palette());
}

TEST(GraphicsStore, FileSlotsAreNumberedFromZeroAndFileZeroIsReused) {
  GraphicsPlayer t;
  Player& p = t.p;
  EXPECT_EQ(load_fpg_image(p, fpg_of({graphic(1, 2, 2, 5)})), 0);
  EXPECT_EQ(load_fpg_image(p, fpg_of({graphic(1, 2, 2, 6)})), 1);
  EXPECT_EQ(load_fpg_image(p, fpg_of({graphic(1, 2, 2, 7)})), 2);
  // Run-time graphics live in file 0's table from code 1000 up, next to the FPG's own codes, so
  // unloading file 0 must clear only the lower part.
  int32_t code = new_map(p, 3, 3, 1, 1, 9);
  ASSERT_EQ(code, 1000);
  unload_fpg(p, 0);
  EXPECT_EQ(graphic_lookup(p, 0, 1000), p.graphics.g[0].records[1000]) << "run-time graphics survive";
  // Slot 0 is free again and is taken before slot 3. The new file brings only code 4, so code 1
  // must not be found any more.
  EXPECT_EQ(load_fpg_image(p, fpg_of({graphic(4, 2, 2, 8)})), 0);
  EXPECT_EQ(grec::pixels(graphic_lookup(p, 0, 4))[0], 8);
  EXPECT_EQ(grec::pixels(graphic_lookup(p, 0, 1000))[0], 9);
  EXPECT_EQ(raised_error([&] { graphic_lookup(p, 0, 1); }), 121) << "file 0's old graphics are gone";
  EXPECT_EQ(grec::pixels(graphic_lookup(p, 1, 1))[0], 6);
}

TEST(GraphicsStore, SixtyFourFilesThenError104) {
  GraphicsPlayer t;
  for (int f = 0; f < 64; f++) ASSERT_EQ(load_fpg_image(t.p, fpg_of({graphic(1, 1, 1, 1)})), f);
  // The slots are 0..63. An FPG without graphics still needs one, so the 65th load is refused.
  EXPECT_EQ(raised_error([&] { load_fpg_image(t.p, fpg_of({})); }), 104);
}

TEST(GraphicsStore, GraphicsAreUsedInPlaceAndALaterDuplicateCodeWins) {
  GraphicsPlayer t;
  mkres::Graphic a = graphic(7, 3, 2, 11), b = graphic(7, 4, 1, 22);
  // Two points push b's pixels 8 bytes further on, so the pixel check below also proves that the
  // points are skipped.
  b.points = {{1, 0}, {3, 0}};
  ASSERT_EQ(load_fpg_image(t.p, fpg_of({a, b})), 0);
  uint8_t* r = graphic_lookup(t.p, 0, 7);
  // The slot's fpg vector owns the bytes and the table merely points into them, so a looked-up
  // record is valid only while the file stays loaded.
  const std::vector<uint8_t>& image = t.p.graphics.g[0].fpg;
  ASSERT_GE(r, image.data());
  ASSERT_LT(r, image.data() + image.size()) << "the record lies inside the file image";
  EXPECT_EQ(grec::width(r), 4);
  EXPECT_EQ(grec::height(r), 1);
  EXPECT_EQ(grec::num_points(r), 2);
  EXPECT_EQ(grec::point_x(r, 1), 3);
  EXPECT_EQ(grec::pixels(r)[3], 22);
}

// Builds an FPG with a good record (code 1), then a damaged one, then
// another good one (code 3): the walk must stop at the damaged record.
struct WalkCase {
  const char* what;
  // Changes the image in place; `at` is the offset of the second record, whose fields lie at +0
  // code, +4 length, +52 width, +56 height and +60 point count.
  std::function<void(std::vector<uint8_t>&, size_t at)> damage;
};

TEST(GraphicsStore, TheWalkEndsAtTheFirstRecordThatDoesNotFit) {
  auto set32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
  // A 2x3 graphic without points needs 64 + 6 = 70 bytes, so a length of 64 + 5 is one short.
  // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would then seem to fit; likewise
  // 0x20000000 points of 4 bytes come to 2^31, beyond a signed 32-bit value.
  const WalkCase cases[] = {
      {"code 0", [&](auto& b, size_t at) { set32(b, at, 0); }},
      {"code 1000", [&](auto& b, size_t at) { set32(b, at + 0, 1000); }},
      {"length 0", [&](auto& b, size_t at) { set32(b, at + 4, 0); }},
      {"negative length", [&](auto& b, size_t at) { set32(b, at + 4, -64); }},
      {"length short of the pixels", [&](auto& b, size_t at) { set32(b, at + 4, 64 + 5); }},
      {"length past the end", [&](auto& b, size_t at) { set32(b, at + 4, 1 << 30); }},
      {"width 0", [&](auto& b, size_t at) { set32(b, at + 52, 0); }},
      {"height too large for the length", [&](auto& b, size_t at) { set32(b, at + 56, 1000); }},
      {"negative point count", [&](auto& b, size_t at) { set32(b, at + 60, -1); }},
      {"point count beyond the length", [&](auto& b, size_t at) { set32(b, at + 60, 0x20000000); }},
      {"width times height overflowing 32 bits",
       [&](auto& b, size_t at) { set32(b, at + 52, 65536); set32(b, at + 56, 65536); }},
      {"header cut short", [&](auto& b, size_t at) { b.resize(at + 40); }},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = fpg_of({graphic(1, 2, 3, 1), graphic(2, 2, 3, 2), graphic(3, 2, 3, 3)});
    // The first record follows the 1352-byte file header and takes 64 + 6 bytes, so the second
    // starts at 1422.
    size_t second = 1352 + 64 + 6;
    c.damage(image, second);
    GraphicsPlayer t;
    // Damage is not an error: the load still returns its slot and keeps the records before the bad
    // one. Record 3 is intact but lost, even where the length of record 2 is still right, because
    // the walk doesn't resume.
    ASSERT_EQ(load_fpg_image(t.p, std::move(image)), 0);
    const auto& records = t.p.graphics.g[0].records;
    EXPECT_NE(records[1], nullptr);
    EXPECT_EQ(records[2], nullptr);
    EXPECT_EQ(records[3], nullptr);
  }
}

TEST(GraphicsStore, NotAnFpgIsError106AndKeepsTheSlotFree) {
  GraphicsPlayer t;
  std::vector<uint8_t> image = fpg_of({graphic(1, 1, 1, 1)});
  image[1] = 'x';
  EXPECT_EQ(raised_error([&] { load_fpg_image(t.p, std::vector<uint8_t>(image)); }), 106);
  t.p.errors.ignore_errors = true;
  // With errors ignored a failed load returns 0, the same as a success in slot 0, so only loaded()
  // tells them apart.
  EXPECT_EQ(load_fpg_image(t.p, std::move(image)), 0);
  EXPECT_FALSE(t.p.graphics.g[0].loaded());
  EXPECT_EQ(load_fpg_image(t.p, fpg_of({})), 0) << "slot 0 is still free";
  // Slot 0 is taken by now, so this 0 means failure: five bytes are too few for an FPG.
  EXPECT_EQ(load_fpg_image(t.p, std::vector<uint8_t>(5, 0)), 0);
  EXPECT_FALSE(t.p.graphics.g[1].has_table()) << "a failed load keeps no table";
}

TEST(GraphicsStore, LoadingByNameReportsAMissingFile) {
  GraphicsPlayer t;
  TempDir dir;
  std::string path = dir.write("a.fpg", fpg_of({graphic(5, 1, 1, 1)}));
  EXPECT_EQ(load_fpg(t.p, path), 0);
  EXPECT_NE(graphic_lookup(t.p, 0, 5), nullptr);
  EXPECT_EQ(raised_error([&] { load_fpg(t.p, (dir.path / "missing.fpg").string()); }), 105);
  EXPECT_FALSE(t.p.graphics.g[1].has_table());
}

TEST(GraphicsStore, LookupChecksInOrder) {
  GraphicsPlayer t;
  Player& p = t.p;
  ASSERT_EQ(load_fpg_image(p, fpg_of({graphic(1, 1, 1, 1)})), 0);
  ASSERT_EQ(load_fpg_image(p, fpg_of({graphic(1, 1, 1, 1)})), 1);
  // The checks run in the order file range (109), code range (110), slot loaded (111), graphic
  // present (121), and the first to fail decides. File 64 with code 0 gives 109, and free slot 5
  // with code 1000 gives 110, not 111. Codes run to 1999 in file 0 but only to 999 in the others.
  struct Case {
    int32_t file, code;
    int error;
  } cases[] = {
      {-1, 1, 109}, {64, 1, 109},  {64, 0, 109},   {0, 0, 110},   {0, -3, 110},  {0, 2000, 110},
      {1, 1000, 110}, {5, 1, 111}, {5, 1000, 110}, {0, 2, 121},   {0, 1500, 121}, {1, 999, 121},
      {0, 1, 0},    {1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "file " << c.file << " code " << c.code);
    EXPECT_EQ(raised_error([&] { graphic_lookup(p, c.file, c.code); }), c.error);
  }
  // max_code holds the exclusive code limit of the file looked up last, so it changes with each
  // switch between file 0 and another.
  graphic_lookup(p, 1, 1);
  EXPECT_EQ(p.graphics.max_code, 1000);
  graphic_lookup(p, 0, 1);
  EXPECT_EQ(p.graphics.max_code, 2000);
}

TEST(GraphicsStore, UnloadFpgErrorsAndTables) {
  GraphicsPlayer t;
  Player& p = t.p;
  EXPECT_EQ(raised_error([&] { unload_fpg(p, 64); }), 109);
  EXPECT_EQ(raised_error([&] { unload_fpg(p, -1); }), 109);
  EXPECT_EQ(raised_error([&] { unload_fpg(p, 3); }), 109) << "a free slot";
  ASSERT_EQ(load_fpg_image(p, fpg_of({graphic(1, 1, 1, 1)})), 0);
  ASSERT_EQ(load_fpg_image(p, fpg_of({graphic(1, 1, 1, 1)})), 1);
  // Unloading slot 1 drops its table, so lookups then fail with 111. File 0 keeps its 2000 entries
  // for run-time graphics, so there the same lookup gets as far as 121.
  unload_fpg(p, 1);
  EXPECT_FALSE(p.graphics.g[1].has_table());
  EXPECT_EQ(raised_error([&] { graphic_lookup(p, 1, 1); }), 111);
  unload_fpg(p, 0);
  EXPECT_EQ(p.graphics.g[0].records.size(), 2000u) << "file 0 keeps its table";
  EXPECT_EQ(raised_error([&] { graphic_lookup(p, 0, 1); }), 121);
}

TEST(GraphicsStore, NewMapChecksItsArguments) {
  // Size is checked first, then colour, then centre, as the last two rows show with several bad
  // values at once. The centre must lie inside the picture, so 5 is already out for a width of 5.
  struct Case {
    int32_t w, h, cx, cy, colour;
    int error;
  } cases[] = {
      {1, 1, 0, 0, 255, 0},      {0, 5, 0, 0, 1, 153},     {5, 0, 0, 0, 1, 153},
      {32769, 1, 0, 0, 1, 153},  {1, -1, 0, 0, 1, 153},    {5, 5, 5, 0, 1, 155},
      {5, 5, 0, 5, 1, 155},      {5, 5, -1, 0, 1, 155},    {5, 5, 0, 0, 256, 154},
      {5, 5, 0, 0, -1, 154},     {0, 5, 9, 9, 999, 153},   {5, 5, 9, 9, 999, 154},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " centre " << c.cx << "," << c.cy
                                    << " colour " << c.colour);
    GraphicsPlayer t;
    EXPECT_EQ(raised_error([&] { new_map(t.p, c.w, c.h, c.cx, c.cy, c.colour); }), c.error);
  }
}

TEST(GraphicsStore, NewMapMakesARuntimeGraphicWithItsCentre) {
  GraphicsPlayer t;
  int32_t code = new_map(t.p, 4, 3, 3, 2, 77);
  ASSERT_EQ(code, 1000);
  uint8_t* r = graphic_lookup(t.p, 0, code);
  // A MAP file's record has the same offset in its block, so both kinds of run-time graphic share
  // one layout.
  EXPECT_EQ(r, t.p.graphics.map_blocks[0].data() + 1330) << "the record is 1330 bytes into its block";
  EXPECT_EQ(grec::width(r), 4);
  EXPECT_EQ(grec::height(r), 3);
  int32_t cx, cy;
  grec::centre(r, cx, cy);
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(cy, 2);
  for (int i = 0; i < 12; i++) EXPECT_EQ(grec::pixels(r)[i], 77);
}

TEST(GraphicsStore, RuntimeCodesGoUpwardsFromTheLastTakenAndWrap) {
  GraphicsPlayer t;
  Player& p = t.p;
  EXPECT_EQ(new_map(p, 1, 1, 0, 0, 1), 1000);
  EXPECT_EQ(new_map(p, 1, 1, 0, 0, 1), 1001);
  EXPECT_EQ(new_map(p, 1, 1, 0, 0, 1), 1002);
  // Codes are handed out from the last one taken, so a freed code isn't reused until the search
  // comes round to it.
  unload_runtime_graphic(p, 1001);
  EXPECT_EQ(new_map(p, 1, 1, 0, 0, 1), 1003) << "not the freed 1001";
  for (int32_t c = 1004; c < 2000; c++) ASSERT_EQ(new_map(p, 1, 1, 0, 0, 1), c);
  // After 1999 the search returns to 1000, which is in use, and stops at 1001.
  EXPECT_EQ(new_map(p, 1, 1, 0, 0, 1), 1001) << "wraps from 1999 to the free 1001";
  EXPECT_EQ(raised_error([&] { new_map(p, 1, 1, 0, 0, 1); }), 100) << "all 1000 in use";
  p.errors.ignore_errors = true;
  EXPECT_EQ(new_map(p, 1, 1, 0, 0, 1), 0);
  // The last code taken was 1001, so the search climbs through the used codes up to 1500, the only
  // free one.
  unload_runtime_graphic(p, 1500);
  EXPECT_EQ(new_runtime_graphic(p, 2, 2, 0), 1500);
}

TEST(GraphicsStore, UnloadMapIgnoresWhatIsNotARuntimeGraphic) {
  GraphicsPlayer t;
  Player& p = t.p;
  ASSERT_EQ(load_fpg_image(p, fpg_of({graphic(5, 1, 1, 1)})), 0);
  // The list covers an FPG graphic, the values just outside 1000..1999, both ends of that range
  // while still free, and a negative code. None may raise an error.
  for (int32_t code : {5, 999, 1000, 1999, 2000, -1})
    EXPECT_EQ(raised_error([&] { unload_runtime_graphic(p, code); }), 0);
  EXPECT_NE(p.graphics.g[0].records[5], nullptr) << "FPG graphics are not freed by it";
  ASSERT_EQ(new_map(p, 1, 1, 0, 0, 1), 1000);
  unload_runtime_graphic(p, 1000);
  EXPECT_EQ(p.graphics.g[0].records[1000], nullptr);
  // The block index is the code less 1000. Clearing the table entry isn't enough: the pixel memory
  // must be released as well.
  EXPECT_TRUE(p.graphics.map_blocks[0].empty());
}

}  // namespace
}  // namespace ornqx::test
