// Resource lookup: the forms of a name tried in the file system, and the
// archive (made by Debian's zip) read as "data.orn" and appended to a player.
#include "files/archive.h"
#include "files/lookup.h"
#include "files/names.h"
#include "files_fixture.h"

namespace ornqx::files_test {
namespace {

// Checks how a resource name becomes an open stream, from the plain string helpers up to real
// files and archives. Splitting and mask matching run on tables without a player. The FilesLookup
// cases put files into the fixture's temporary folder, call open_resource, and compare both the
// bytes read and the path left in p.files.full. FilesArchive runs its tests twice, once with the
// zip as a file of its own and once with it inside a larger file described by p.start. The last
// test passes archive bytes straight to archive_member_from_memory, so it can damage them in
// memory.
TEST(FilesNames, SplitsDirectoryNameAndExtension) {
  struct Case { const char* path; const char* dir; const char* name; const char* ext; };
  // The extension starts at the first dot after the last slash, so "a/b.c/d.tar.gz" gives
  // "a/b.c/", "d" and ".tar.gz", and the dot in the folder name does not count. The directory
  // keeps its slash, so joining the three parts gives the path back.
  for (const Case& c : {Case{"gfx/ships.fpg", "gfx/", "ships", ".fpg"}, Case{"ships", "", "ships", ""},
                        Case{"a/b.c/d.tar.gz", "a/b.c/", "d", ".tar.gz"}, Case{"dir/", "dir/", "", ""}}) {
    NameParts n = split_name(c.path);
    EXPECT_EQ(n.dir, c.dir) << c.path;
    EXPECT_EQ(n.name, c.name) << c.path;
    EXPECT_EQ(n.ext, c.ext) << c.path;
  }
}

TEST(FilesNames, MasksSelectAsTheDirectorySearchDoes) {
  struct Case { const char* mask; const char* name; bool dirs_only; bool match; };
  // "*.*" wants a dot with something before it, which rules out ".profile" and "noext", yet with
  // dirs_only set it takes "subdir". "*.txt" is looser about the dot: "notestxt" matches although
  // it has none. Case is ignored in the mask as well as in the name.
  for (const Case& c : {Case{"*", "anything", false, true}, Case{"*.*", "a.b", false, true},
                        Case{"*.*", ".profile", false, false}, Case{"*.*", "noext", false, false},
                        Case{"*.*", "subdir", true, true}, Case{"*.txt", "NOTES.TXT", false, true},
                        Case{"*.txt", "notestxt", false, true}, Case{"*.txt", "notes.dat", false, false},
                        Case{"*.jpeg", "photo.jpeg", false, true}, Case{"save*.dat", "save12.dat", false, true},
                        Case{"save*.dat", "load1.dat", false, false}, Case{"Game.Dat", "GAME.DAT", false, true},
                        Case{"game.dat", "game.da", false, false}}) {
    EXPECT_EQ(mask_matches(c.mask, c.name, c.dirs_only), c.match) << c.mask << " " << c.name;
  }
}

class FilesLookup : public FilesTest {};

TEST_F(FilesLookup, TriesTheFormsOfANameInOrder) {
  // present is the one file made for the case, asked is the name given to open_resource, and
  // opened is the form that must be left in p.files.full.
  struct Case { const char* present; const char* asked; const char* opened; };
  const Case cases[] = {
      {"FPG/SHIPS.FPG", "ships.fpg", "FPG/SHIPS.FPG"},           // extension directory, upper case
      {"fpg/ships.fpg", "ships.fpg", "fpg/ships.fpg"},           // extension directory as given
      {"fpg/gfx/ships.fpg", "gfx/ships.fpg", "fpg/gfx/ships.fpg"},
      {"ships.fpg", "c:\\games\\ships.fpg", "ships.fpg"},        // backslashes, then the bare name
      {"README", "docs/readme", "README"},                      // no extension: no extension directory
      {"ships.fpg", "GFX/Ships.FPG", "ships.fpg"},               // bare name in lower case
      {"FPG/Ships.FPG", "gfx/Ships.FPG", "FPG/Ships.FPG"},       // extension directory and bare name
      {"fpg/ships.fpg", "gfx/Ships.FPG", "fpg/ships.fpg"},       // the same in lower case
  };
  for (const Case& c : cases) {
    // The end of each turn deletes only the file, so the folders write_file made would stay
    // behind. Clearing both spellings starts each case with nothing but its own file.
    fs::remove_all(dir / "FPG");
    fs::remove_all(dir / "fpg");
    // The file holds its own path as its contents, so the bytes read back prove which file was
    // opened.
    write_file(dir / c.present, c.present);
    FILE* f = open_resource(p, c.asked);
    // A null stream must end the test here, because read_stream would pass it on to fread.
    ASSERT_NE(f, nullptr) << c.asked;
    EXPECT_EQ(read_stream(f), c.present) << c.asked;
    EXPECT_EQ(p.files.full, c.opened) << c.asked;
    fs::remove(dir / c.present);
  }
}

TEST_F(FilesLookup, NothingFoundEmptiesThePath) {
  fs::create_directory(dir / "ships.fpg");  // a directory is no resource
  testing::internal::CaptureStdout();
  EXPECT_EQ(open_resource(p, "ships.fpg"), nullptr);
  EXPECT_EQ(open_resource(p, ""), nullptr);
  testing::internal::GetCapturedStdout();
  // After a failure the path must not keep the last form tried, or it would name a file that was
  // never opened.
  EXPECT_EQ(p.files.full, "");
}

TEST_F(FilesLookup, LoadRewritesBackslashesInTheProgramsString) {
  // Two little-endian words, 1 and 2. The length 8 has to be given, because without it the string
  // would end at the first zero byte and hold one byte only.
  write_file(dir / "data/level.dat", std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
  int32_t name = str("data\\level.dat");
  // The slash takes the place of the backslash in the program's own memory, so the text keeps its
  // length and its address.
  EXPECT_EQ(call(builtin::load, {name, 100}), name);
  EXPECT_EQ(mem_string(name), "data/level.dat");
  EXPECT_EQ(p.vm.mem[100], 1);
  EXPECT_EQ(p.vm.mem[101], 2);
}

std::string fixture_archive() { return read_file(fs::path(ORNQX_TEST_DATA) / "files/resources.zip"); }

// Rebuilds what big.bin in the zip must hold, so the formula and the zip can only change together.
// The largest square, 29999 * 29999, is below 2^31 and does not overflow an int.
std::string big_member() {
  std::string s(30000, 0);
  for (int i = 0; i < 30000; ++i) s[i] = static_cast<char>((i * i) % 251);
  return s;
}

// The archive both ways: as "data.orn", and as the window of a packaged
// player (player bytes, image, archive, 10-byte trailer).
class FilesArchive : public FilesTest, public ::testing::WithParamInterface<bool> {
 protected:
  // In the packaged form p.start is filled in by hand: the archive begins after 1234 player bytes
  // and 77 image bytes, at offset 1311. Otherwise p.start stays as the base fixture left it.
  void SetUp() override {
    FilesTest::SetUp();
    if (GetParam()) {
      std::string player(1234, '\x7f'), image(77, 'I');
      std::string zip = fixture_archive();
      uint32_t sizes[2] = {static_cast<uint32_t>(image.size()), static_cast<uint32_t>(zip.size())};
      write_file(dir / "game.exe", player + image + zip + std::string(reinterpret_cast<char*>(sizes), 8) + "QX");
      p.start.packaged_player = (dir / "game.exe").string();
      p.start.archive_offset = static_cast<int32_t>(player.size() + image.size());
    } else {
      write_file(dir / "data.orn", fixture_archive());
    }
  }
  std::string open_text(const char* name) {
    testing::internal::CaptureStdout();
    FILE* f = open_resource(p, name);
    trace = testing::internal::GetCapturedStdout();
    return f ? read_stream(f) : "<none>";
  }
  // What the latest open_text printed; the next call overwrites it.
  std::string trace;
};

TEST_P(FilesArchive, FindsMembersIgnoringCase) {
  EXPECT_EQ(open_text("ships.fpg"), "SHIPS");
  EXPECT_EQ(open_text("gfx/SHIPS.FPG"), "SHIPS");        // the bare name, any case
  EXPECT_EQ(open_text("other.fpg"), "OTHER");            // then "fpg/other.fpg"
  EXPECT_EQ(open_text("big.bin"), big_member());         // a deflated member, whole
}

TEST_P(FilesArchive, MissingAndEmptyMembersAreNotFound) {
  // A member of length zero counts as missing here, unlike an empty member of a pack file.
  EXPECT_EQ(open_text("empty.dat"), "<none>");
  EXPECT_EQ(open_text("readme.txt"), "<none>");  // stored as docs/readme.txt: whole names compare
  EXPECT_EQ(p.files.full, "");
}

TEST_P(FilesArchive, PrintsTheLookupTrace) {
  open_text("ships.fpg");
  // The trace is compared in two pieces because the value after "loaded zip: " and the one after
  // "zipptr " are not known in advance. The 5 is the length of "SHIPS".
  std::string expected_head = "ornz open file: [ships.fpg]\nloaded zip: ";
  EXPECT_EQ(trace.substr(0, expected_head.size()), expected_head);
  std::string tail = " " + p.start.packaged_player + " " + std::to_string(p.start.archive_offset) +
                     "\nLooking for ships.fpg\nFOUND IT!\nRead 5 of 5 byte\nzipptr ";
  EXPECT_NE(trace.find(tail), std::string::npos) << trace;
  EXPECT_NE(trace.find(", len: 5\n"), std::string::npos) << trace;
}

// The parameter false stands for data.orn in the folder, true for the archive inside game.exe.
INSTANTIATE_TEST_SUITE_P(AppendedAndBeside, FilesArchive, ::testing::Bool());

TEST_F(FilesLookup, NoArchiveAtAll) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(open_resource(p, "ships.fpg"), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  // The two spaces surround an empty player path: first 0, then no path, then offset 0.
  EXPECT_NE(out.find("loaded zip: 0  0\n"), std::string::npos) << out;
}

TEST(FilesArchiveMemory, DamagedArchivesGiveNothing) {
  std::string zip = fixture_archive();
  std::vector<uint8_t> bytes(zip.begin(), zip.end()), out;
  // The undamaged bytes must work first, so that the failures below can only come from the damage.
  ASSERT_TRUE(archive_member_from_memory(bytes, "big.bin", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), big_member());
  // Flip bytes inside the deflated member: its check fails.
  std::vector<uint8_t> bad = bytes;
  // The name first occurs in the member's local header, since a zip keeps its central directory at
  // the end. Seven letters and 40 bytes further on lies the compressed data.
  size_t at = zip.find("big.bin") + 7 + 40;
  for (size_t k = at; k < at + 40; ++k) bad[k] ^= 0x55;
  EXPECT_FALSE(archive_member_from_memory(bad, "big.bin", out));
  // The vector still held 30000 bytes from the good read, so a failure has to clear it.
  EXPECT_TRUE(out.empty());
  // Cut short: no central directory.
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(archive_member_from_memory(bytes, "ships.fpg", out));
}

}  // namespace
}  // namespace ornqx::files_test
