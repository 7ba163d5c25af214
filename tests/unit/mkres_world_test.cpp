// The world builder: text descriptions to world file bytes (checked field
// by field against the file layout), back to text, and the refusals of bad
// descriptions and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "world_model.h"
#include "world_text.h"

namespace {

using mkres::build_world_file;
using mkres::describe_world_file;

// The bytes are copied with memcpy in the order of the machine running the test, so that machine
// has to be little-endian for the values to match the file. Both widths are signed: a stored FF FF
// comes back as -1, which is how the unset links are checked.
int64_t le(const std::vector<uint8_t>& b, size_t at, int size) {
  // A field that would run past the end gives a number no table row expects, so the row fails
  // under its own name instead of reading outside the vector.
  if (at + size > b.size()) return INT64_MIN;
  if (size == 4) { int32_t v; std::memcpy(&v, &b[at], 4); return v; }
  // Every size other than 4 is read as two bytes, so callers may pass only 2 or 4.
  int16_t v;
  std::memcpy(&v, &b[at], 2);
  return v;
}

// Every field given, with an editor block of 2 bytes, so the records start
// at 24 + 2: points at 26, the sector at 74, the wall at 110, the flag at
// 154, the world block at 166.
const char* kSmallWorld = R"(
world name="yard" sky=9 values=1,2,3 angle=90
editor 0102
point a 0 0 kind=1 link=b
point b 0 64
point c -64 64
sector s floor=-8 ceiling=96 floor_tex=3 ceiling_tex=4 fade=5 flags=7 link_a=s
wall a b front=s flags=two_sided|solid upper=11 middle=12 lower=13 fade=6 x_offset=-2 y_offset=3 extra=4
flag 10 20 30
)";

TEST(MkresWorld, FieldsLandWhereTheLayoutPutsThem) {
  const std::vector<uint8_t> b = build_world_file(kSmallWorld);
  // Three points of 16 bytes, one sector of 36, one wall of 44 and one flag of 12 follow the 26
  // bytes of header and editor block: 26 + 48 + 36 + 44 + 12 = 166, then 66 for the world block.
  // This has to be an ASSERT, because the magic, the name and the zero bytes are read below
  // without a bounds check.
  ASSERT_EQ(b.size(), 166u + 66u);
  const uint8_t magic[8] = {'w', 'l', 'd', 0x1A, 0x0D, 0x0A, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(b.data(), magic, 8), 0);
  struct Field {
    size_t at;
    int size;
    int64_t value;
    const char* what;
  };
  // Offsets are absolute. Those written as sums are a record's start plus the place within it, so
  // 42 + 8 is the y of the second point, which starts at 26 + 16. Names come out as indexes in
  // order of appearance (link=b is 1, link_a=s is 0), and a link or back sector that is not given
  // is stored as -1. The editor bytes 01 02 read as 0x0201 because the low byte comes first.
  const Field fields[] = {
      {8, 4, 2, "editor length"},     {12, 2, 0x0201, "editor block"},  {14, 4, 0, "skipped header"},
      {18, 2, 3, "points"},           {20, 2, 1, "sectors"},            {22, 2, 1, "walls"},
      {24, 2, 1, "flags"},            {26, 4, 1, "point 0 kind"},       {30, 4, 0, "point 0 x"},
      {34, 4, 0, "point 0 y"},        {38, 2, 0, "point 0 skipped"},    {40, 2, 1, "point 0 link"},
      {42 + 8, 4, 64, "point 1 y"},   {42 + 14, 2, -1, "point 1 link"}, {58 + 4, 4, -64, "point 2 x"},
      {74, 4, 7, "sector flags"},     {78, 2, -8, "floor"},             {80, 2, 96, "ceiling"},
      {82, 2, 0, "link A"},           {84, 2, -1, "link B"},            {86, 4, 3, "floor texture"},
      {90, 4, 4, "ceiling texture"},  {94, 4, 0, "sector skipped"},     {104, 2, 5, "sector fade"},
      {106, 4, 0, "sector skipped"},  {110, 4, 3, "wall flags"},        {114, 2, 0, "point 1"},
      {116, 2, 1, "point 2"},         {118, 2, 0, "front"},             {120, 2, -1, "back"},
      {122, 4, 11, "upper"},          {126, 4, 12, "middle"},           {130, 4, 13, "lower"},
      {144, 2, 6, "wall fade"},       {146, 2, -2, "x offset"},         {148, 2, 3, "y offset"},
      {150, 2, 4, "extra offset"},    {152, 2, 0, "wall skipped"},      {154, 4, 10, "flag x"},
      {158, 4, 20, "flag y"},         {162, 4, 30, "flag number"},      {166 + 40, 4, 9, "sky"},
      {166 + 58, 2, 1, "value 1"},    {166 + 60, 2, 2, "value 2"},      {166 + 62, 2, 3, "value 3"},
      {166 + 64, 2, 90, "angle"},
  };
  for (const Field& f : fields) EXPECT_EQ(le(b, f.at, f.size), f.value) << f.what << " at " << f.at;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[166])), "yard");
  // From the byte after "yard" up to the sky code nothing was set, so the rest of the name field
  // and the stretch behind it must be zero, with nothing left over from building.
  for (size_t i = 166 + 4; i < 166 + 40; i++) EXPECT_EQ(b[i], 0) << "world block byte " << i - 166;
}

TEST(MkresWorld, TextBytesTextBytesRoundTrip) {
  // The length of the world's unread value depends on the name. Of the 66 bytes, sky, values and
  // angle take 12 and the name's NUL one, leaving 53 minus the name's length. The name here has 8
  // characters once its escapes are resolved, so 45 bytes are given as 90 hex digits; changing the
  // name means changing the digits too. The # inside the quotes must not start a comment. The wall
  // names point 9 although there is one point, which is refused in a text without the unchecked
  // line.
  const std::string worlds[] = {
      kSmallWorld,
      // Nothing at all: an empty world still has its header and world block.
      "",
      // Skipped bytes, odd names and trailing bytes survive as well.
      "world name=\"a \\\"b\\\" #\\x01\" unread=" + std::string(62, '0').append("0101010101010101010101010101") +
          " header_unread=deadbeef\n"
          "point 5 5 unread=abcd link=-7\nsector floor=1 ceiling=2 unread=0102030405060708090a0b0c0d0e\n"
          "unchecked\nwall 0 9 front=-1 back=-3 flags=0x80000011 unread=0102030405060708090a0b0c\ntrailing 99\n",
  };
  for (const std::string& text : worlds) {
    const std::vector<uint8_t> bytes = build_world_file(text);
    const std::string described = describe_world_file(bytes);
    // The given text is not compared with the description, as the same world can be written in
    // several ways. What must hold is that the bytes survive, and that describing them a second
    // time gives the same text again.
    EXPECT_EQ(build_world_file(described), bytes) << described;
    EXPECT_EQ(describe_world_file(build_world_file(described)), described);
  }
}

TEST(MkresWorld, LineEndsBlanksAndCommentsDoNotChangeTheFile) {
  const std::vector<uint8_t> plain = build_world_file("world name=\"a b\"\npoint 1 2\nsector ceiling=9\n");
  // The variants cover CRLF line ends, a UTF-8 byte order mark with no newline at the end, and a
  // mix of blank lines, tabs, indentation, a hex number and a # directly behind a value.
  const char* variants[] = {
      "world name=\"a b\"\r\npoint 1 2\r\nsector ceiling=9\r\n",
      "\xEF\xBB\xBFworld name=\"a b\"\npoint 1 2\nsector ceiling=9",
      "# a level\n\n\tworld   name=\"a b\"  # the name\npoint\t1 2#x\n   sector ceiling=0x9\n\n",
  };
  for (const char* v : variants) EXPECT_EQ(build_world_file(v), plain) << v;
}

TEST(MkresWorld, OutlinesMakeWallsWithTheSectorInFrontAndShareEdges) {
  // Two rooms side by side, the second given counter-clockwise: both get
  // clockwise walls, and their common edge becomes one two-sided wall.
  const mkres::World w = mkres::parse_world_text(
      "sector west floor=0 ceiling=100 wall=5 upper=6 outline 0,0 0,64 64,64 64,0\n"
      "sector east floor=16 ceiling=80 wall=7 lower=8 outline 64,0 128,0 128,64 64,64\n");
  ASSERT_EQ(w.points.size(), 6u) << "corners at the same spot are one point";
  // Four edges each, less one for the edge both rooms use.
  ASSERT_EQ(w.walls.size(), 7u);
  for (const mkres::WorldWall& wl : w.walls) {
    // The front sector lies on the right of point 1 -> point 2 (y northward).
    const auto &p = w.points[wl.point1], &q = w.points[wl.point2];
    const int64_t mid_x = (p.x + q.x) / 2, mid_y = (p.y + q.y) / 2;
    // With y northward, the right-hand side of a direction (dx, dy) is (dy, -dx). An eighth of it
    // is added to the wall's middle, 8 units for these 64-unit edges, which lands inside the room
    // in front. For (0,0) -> (0,64) the middle is (0, 32) and the probe (8, 32).
    const int64_t right_x = mid_x + (q.y - p.y) / 8, right_y = mid_y - (q.x - p.x) / 8;
    const int64_t room_west = wl.front == 0 ? 0 : 64;
    EXPECT_TRUE(right_x > room_west && right_x < room_west + 64 && right_y > 0 && right_y < 64)
        << "wall " << wl.point1 << "-" << wl.point2 << " has sector " << wl.front << " on its left";
  }
  const mkres::WorldWall& shared = w.walls[2];  // west's third edge: (64,64) -> (64,0)
  EXPECT_EQ(w.points[shared.point1].x, 64);
  EXPECT_EQ(w.points[shared.point2].x, 64);
  EXPECT_EQ(shared.front, 0);
  EXPECT_EQ(shared.back, 1);
  EXPECT_EQ(shared.flags, mkres::kWallTwoSided);
  EXPECT_EQ(shared.middle_texture, 0);
  // The shared wall takes settings from both rooms: the upper texture is the one given by west,
  // the lower one that given by east.
  EXPECT_EQ(shared.upper_texture, 6);
  EXPECT_EQ(shared.lower_texture, 8);
  EXPECT_EQ(w.walls[0].middle_texture, 5);
  EXPECT_EQ(w.walls[0].back, -1);
  // Walls 0 to 3 are west's, so this is the first that belongs to east alone.
  EXPECT_EQ(w.walls[4].middle_texture, 7);
}

TEST(MkresWorld, ADoorwayOnALongerWallCutsItIntoAnOpening) {
  // The den's west side (x = 64, y 16..48) lies on the hall's east side
  // (x = 64, y 0..64): that side becomes three walls, the middle one the
  // opening, and the den has no wall of its own there.
  const mkres::World w = mkres::parse_world_text(
      "sector hall floor=0 ceiling=100 wall=5 outline 0,0 0,64 64,64 64,0\n"
      "sector den floor=8 ceiling=90 wall=6 outline 64,16 64,48 96,48 96,16\n");
  struct Expected {
    int x1, y1, x2, y2, front, back;
  };
  // The hall's three whole sides and the three pieces of the cut one come first, in outline order,
  // then the den's remaining three: nine in all.
  const Expected walls[] = {
      {0, 0, 0, 64, 0, -1},    {0, 64, 64, 64, 0, -1},  {64, 64, 64, 48, 0, -1}, {64, 48, 64, 16, 0, 1},
      {64, 16, 64, 0, 0, -1},  {64, 0, 0, 0, 0, -1},    {64, 48, 96, 48, 1, -1}, {96, 48, 96, 16, 1, -1},
      {96, 16, 64, 16, 1, -1},
  };
  ASSERT_EQ(w.walls.size(), std::size(walls));
  for (size_t i = 0; i < std::size(walls); i++) {
    const mkres::WorldWall& wl = w.walls[i];
    const Expected& e = walls[i];
    EXPECT_EQ(std::vector<int>({w.points[wl.point1].x, w.points[wl.point1].y, w.points[wl.point2].x,
                                w.points[wl.point2].y, wl.front, wl.back}),
              std::vector<int>({e.x1, e.y1, e.x2, e.y2, e.front, e.back}))
        << "wall " << i;
    // A one-sided wall shows its own sector's texture, 5 for the hall and 6 for the den; the
    // opening has none.
    EXPECT_EQ(wl.middle_texture, e.back < 0 ? (e.front ? 6 : 5) : 0) << "wall " << i;
  }
}

TEST(MkresWorld, SuspiciousWorldsAreWarnedAbout) {
  struct Case {
    const char* text;
    const char* warning;  // nullptr: no warning at all
  };
  // Walls are numbered across the whole text, so the explicit wall after two triangles is wall 6.
  // Several cases sit just past a limit, such as texture code 1000 or fade 16.
  const Case cases[] = {
      {"sector floor=0 ceiling=64 wall=1 outline 0,0 0,9 9,9", nullptr},
      {"point 0 0\npoint 0 0\nsector ceiling=1\nwall 0 1 front=0", "wall 0: both its points are at (0, 0)"},
      {"sector ceiling=1 outline 0,0 0,9 9,9\nsector outline 9,9 20,9 20,0\nwall 2 0 front=0 back=1",
       "wall 6: it has a back sector but not the two_sided flag"},
      {"sector ceiling=1 outline 0,0 0,9 9,9\nwall 0 1 front=0 flags=two_sided", "it has the two_sided flag but no back"},
      {"sector ceiling=1 outline 0,0 0,9 9,9\nwall 0 1 front=0 back=0 flags=two_sided", "sector 0 is both its front and"},
      {"sector floor=5 ceiling=1 outline 0,0 0,9 9,9", "sector 0: its ceiling (1) is below its floor (5)"},
      {"sector ceiling=1", "sector 0: no wall has it on either side"},
      {"sector ceiling=1 floor_tex=1000 outline 0,0 0,9 9,9", "floor texture code 1000 is not 1..999"},
      {"sector ceiling=1 wall=-3 outline 0,0 0,9 9,9", "wall 0: middle texture code -3"},
      {"sector ceiling=1 fade=16 outline 0,0 0,9 9,9", "sector 0: fade 16 is beyond 15"},
      {"sector ceiling=1 outline 0,0 0,40000 9,9", "point 1: (0, 40000) lies beyond"},
      {"world sky=-2", "sky texture code -2"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> warnings = mkres::world_warnings(mkres::parse_world_text(c.text));
    // The warnings are joined and searched for a fragment, so a case still passes when its world
    // gives further warnings. Only the nullptr case demands silence.
    std::string all;
    for (const std::string& w : warnings) all += w + "\n";
    if (!c.warning) {
      EXPECT_TRUE(warnings.empty()) << c.text << " -> " << all;
      continue;
    }
    EXPECT_NE(all.find(c.warning), std::string::npos) << c.text << " -> " << all;
  }
}

TEST(MkresWorld, OutlineWallsTakeTheSectorsPlaceAmongTheWalls) {
  // Named corners and new X,Y corners mix; the outline's points and walls
  // come where its line is.
  const mkres::World w = mkres::parse_world_text(
      "point a 0 0\npoint b 0 50\nsector s ceiling=9\nwall a b front=s middle=1\n"
      "sector t ceiling=9 wall=2 outline a b 50,50\n"
      "point c 90 90\nwall b c front=t middle=3\n");
  ASSERT_EQ(w.points.size(), 4u);
  EXPECT_EQ(w.points[2].x, 50) << "the outline's new corner comes before point c";
  EXPECT_EQ(w.points[3].x, 90);
  std::vector<int> middles;
  for (const mkres::WorldWall& wl : w.walls) middles.push_back(wl.middle_texture);
  // The outline still makes its own wall from a to b although an explicit one is there already;
  // the two are not merged.
  EXPECT_EQ(middles, std::vector<int>({1, 2, 2, 2, 3}));
  EXPECT_EQ(w.walls[1].point1, 0) << "clockwise from a: a, b, (50,50)";
  EXPECT_EQ(w.walls[1].point2, 1);
}

TEST(MkresWorld, BadDescriptionsNameTheirLineAndFault) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"point 0 0\nwall 0 1 front=0", 2, "there is no point 1"},
      {"point a 0 0\npoint b 0 1\nsector s\nwall a c front=s", 4, "no point named \"c\""},
      {"point 0 0\nwall 0 0 front=0", 2, "there is no sector 0"},
      {"point 0 0 link=4", 1, "there is no point 4"},
      {"sector link_b=x", 1, "no sector named \"x\""},
      {"point 0 0\nsector s\nwall 0 0", 3, "front=SECTOR is missing"},
      {"point 0 0\nsector s\nwall 0 none front=s", 3, "needs a point, not none"},
      {"sector floor=40000", 1, "floor 40000 is out of range -32768..32767"},
      {"sector fade=-1", 1, "fade -1 is out of range 0..65535"},
      {"sector ceiling=high", 1, "ceiling \"high\" is not a number"},
      {"sector flor=3", 1, "unknown setting \"flor\""},
      {"sector floor=1 floor=2", 1, "floor is given twice"},
      {"sector wall=3", 1, "wall is for the walls of an outline"},
      {"sector outline 0,0 0,1", 1, "at least 3 corners"},
      {"sector outline 0,0 0,5 0,9", 1, "encloses no area"},
      {"sector outline 0,0 0,5 5,5\nsector outline 0,0 0,5 9,9", 2, "the two sectors overlap"},
      {"point a 0 0\npoint a 1 1", 2, "named \"a\" exists already"},
      {"point 1", 1, "point wants [NAME] X Y"},
      {"point 9x 1 2", 1, "must start with a letter"},
      {"flag 1 2", 1, "flag wants X Y NUMBER"},
      {"wall 0 0 front=0 flags=two_sided|sticky", 1, "unknown wall flag \"sticky\""},
      {"world name=\"123456789012345678901234\"", 1, "at most 23 fit"},
      {"world name=\"open", 1, "quoted text is not closed"},
      {"world\nworld", 2, "a second world statement"},
      {"world sky=1 unread=00", 1, "unread wants 53 bytes"},
      {"editor 0g", 1, "not hex bytes"},
      {"\n\nroom", 3, "unknown statement \"room\""},
  };
  for (const Case& c : cases) {
    try {
      build_world_file(c.text);
      ADD_FAILURE() << "built: " << c.text;
    } catch (const mkres::WorldTextError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(e.message().find(c.message), std::string::npos) << c.text << " -> " << e.what();
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // text begins with the line number.
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(MkresWorld, DamagedFilesAreReportedNotRead) {
  const std::vector<uint8_t> good = build_world_file(kSmallWorld);
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  // Overwrites bytes in place and keeps the length, so the replacement has to fit between the
  // offset and the end.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + at);
    return b;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // The patches hit the header fields directly: offset 8 is the editor length, here set to -1 and
  // then 4096 in a file of 232 bytes; 18 is the number of points, set to 32767; 22 is the number
  // of walls, set to -2. The last one fills all 24 bytes of the name, leaving no room for its NUL.
  const Case cases[] = {
      {{}, "shorter than the magic"},
      {patched(7, {1}), "first 8 bytes are not"},
      {cut(10), "file ends inside the header"},
      {patched(8, {0xFF, 0xFF, 0xFF, 0xFF}), "length is negative"},
      {patched(8, {0x00, 0x10, 0x00, 0x00}), "runs past the end of the file"},
      {cut(20), "file ends inside the header's counts"},
      {patched(18, {0xFF, 0x7F}), "too short for what its header announces"},
      {patched(22, {0xFE, 0xFF}), "number of walls is negative"},
      {cut(good.size() - 1), "too short for what its header announces"},
      {patched(166, std::vector<uint8_t>(24, 'x')), "not ended by a NUL"},
  };
  for (const Case& c : cases) {
    try {
      describe_world_file(c.bytes);
      ADD_FAILURE() << "described a damaged file expected to give: " << c.message;
    } catch (const mkres::WorldFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(MkresWorld, TheMapShowsWallsByKindAndFlagsAsDots) {
  // 100 units map to 100 pixels (plus the margin of 8): north is up.
  const mkres::World w = mkres::parse_world_text(
      "sector a ceiling=1 outline 0,0 0,100 50,100 50,0\n"
      "sector b ceiling=1 outline 50,0 50,100 100,100 100,0\n"
      "point 0 0\npoint 100 100\nwall 6 7 front=a flags=solid\n"
      "flag 25 30183 1\n");  // program y 30183 is world y 25
  const mkres::WorldMapImage m = mkres::draw_world_map(w, 100);
  // Coordinates 0 to 100 need 101 pixels, and the margin adds 8 on each side.
  ASSERT_EQ(m.width, 117);
  ASSERT_EQ(m.height, 117);
  // Rows count down from the top, hence 100 - y: (25, 25) is column 33 of row 83. There is no
  // bounds check, so the size is asserted first.
  auto at = [&](int x, int y) { return m.pixels[(8 + (100 - y)) * m.width + 8 + x]; };
  struct Case {
    int x, y;
    uint8_t colour;
    const char* what;
  };
  // The flag at (25, 25) lies on the solid diagonal and must cover it, and (26, 24) beside the
  // line shows that its dot is wider than one pixel. The corner likewise shows the point's colour
  // over the walls that meet there.
  const Case cases[] = {
      {0, 60, mkres::kMapOneSided, "west wall"},   {75, 100, mkres::kMapOneSided, "north wall"},
      {50, 70, mkres::kMapTwoSided, "opening"},    {30, 30, mkres::kMapSolid, "solid diagonal"},
      {25, 25, mkres::kMapFlag, "flag"},           {26, 24, mkres::kMapFlag, "flag dot"},
      {100, 0, mkres::kMapPoint, "corner point"},  {75, 40, mkres::kMapBackground, "inside b"},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.what;
}

}  // namespace
