// Pack files: which pack a program takes, what a lookup finds in it, and
// how damaged packs are refused.
#include <zlib.h>

#include "files/keys.h"
#include "files/lookup.h"
#include "files/names.h"
#include "files/packfile.h"
#include "graphics/fonts.h"
#include "graphics/store.h"
#include "files_fixture.h"

namespace ornqx::files_test {
namespace {

// Builds pack files in memory, damages some of them, and checks which pack is taken and what can
// be read from it. A test writes the result of make_pack to the temporary folder, calls
// find_pack_file to set up p.files, and only then reads members through read_packfile,
// read_resource or the loaders. A pack belongs to the program when one of its three keys equals
// the key that SetUp computes. The reading functions return a length, -1 for a name not found, or
// -2 for a member that does not unpack.
struct Member {
  std::string name;
  std::string data;
};

// A pack as ornpack writes it (names stored as given, so tests can store
// names ornpack would refuse).
std::string make_pack(std::vector<uint32_t> keys3, const std::vector<Member>& members) {
  // The header takes 24 bytes: 8 of signature, 12 of keys and 4 for the count. keys3 must
  // therefore hold three keys, since 12 bytes are copied from it.
  std::string head("dat\x1a\x0d\x0a\x00\x01", 8);
  head.append(reinterpret_cast<const char*>(keys3.data()), 12);
  int32_t n = static_cast<int32_t>(members.size());
  head.append(reinterpret_cast<const char*>(&n), 4);
  std::string dir, data;
  // Offsets count from the start of the file, past the header and one 28-byte entry per member:
  // with two members the first stream starts at 24 + 56 = 80.
  int32_t offset = 24 + 28 * n;
  for (const Member& m : members) {
    // compressBound gives room for the worst case; compress then sets zlen to the bytes really
    // used, and z is cut to that.
    uLongf zlen = compressBound(m.data.size());
    std::string z(zlen, 0);
    compress(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(m.data.data()), m.data.size());
    z.resize(zlen);
    // Starting from zeros pads a short name with zero bytes, while a name of 16 characters fills
    // the field and leaves no ending zero.
    PackEntry e{};
    std::memcpy(e.name, m.name.data(), std::min<size_t>(16, m.name.size()));
    e.offset = offset + static_cast<int32_t>(data.size());
    e.packed_len = static_cast<int32_t>(z.size());
    e.unpacked_len = static_cast<int32_t>(m.data.size());
    dir.append(reinterpret_cast<const char*>(&e), sizeof e);
    data += z;
  }
  return head + dir + data;
}

class FilesPack : public FilesTest {
 protected:
  uint32_t key = 0;
  void SetUp() override {
    FilesTest::SetUp();
    // The key is computed from program memory, so the words get known values first, 1000, 1017 and
    // so on up to 1136.
    for (int k = 0; k < 9; ++k) p.vm.mem[k] = 1000 + 17 * k;
    key = keys::program_key(p.vm.mem);
  }
  // Turns a lookup into one string to compare: the member's bytes, or a marker for a negative
  // result. An empty member gives "", which differs from both markers.
  std::string packed(const char* name) {
    int n = read_packfile(p, name);
    if (n < 0) return n == -1 ? "<-1>" : "<-2>";
    return std::string(p.files.unpacked_bytes.begin(), p.files.unpacked_bytes.end());
  }
};

TEST_F(FilesPack, TakesTheFirstPackWithTheProgramsKey) {
  write_file(dir / "a_other.dat", make_pack({key + 1, key + 2, key + 3}, {{"SHIPS.FPG", "wrong program"}}));
  // One match among the three keys is enough, here the second. The first pack has none, and the
  // third file has the right key in all places but no extension.
  write_file(dir / "b_mine.dat", make_pack({key + 1, key, key + 3}, {{"SHIPS.FPG", "mine"}}));
  write_file(dir / "noextension", make_pack({key, key, key}, {{"SHIPS.FPG", "not searched"}}));
  find_pack_file(p);
  EXPECT_EQ(p.files.packfile, "b_mine.dat");
  EXPECT_EQ(p.files.pack_entry_count, 1);
  EXPECT_EQ(packed("gfx\\ships.fpg"), "mine");  // directories and case do not matter
}

TEST_F(FilesPack, NoPackWithoutAMatchingKeyOrEntries) {
  // The cut at 30 bytes leaves the header whole and only 6 bytes of the 28-byte entry, so a count
  // of 1 in the header must not be believed.
  const std::string variants[] = {
      make_pack({key + 1, key + 1, key + 1}, {{"A.B", "x"}}),     // another program's
      make_pack({key, key, key}, {}),                             // no entries
      make_pack({key, key, key}, {{"A.B", "x"}}).substr(0, 30),   // directory cut short
      "dat\x1a\x0d\x0a",                                          // header cut short
  };
  for (const std::string& v : variants) {
    write_file(dir / "game.dat", v);
    find_pack_file(p);
    EXPECT_EQ(p.files.pack_entry_count, 0);
    EXPECT_EQ(packed("a.b"), "<-1>");
  }
}

TEST_F(FilesPack, WhatALookupFinds) {
  std::string pack = make_pack({key, key, key}, {{"SHIPS.FPG", "ships"},
                                                 {"", "deleted"},
                                                 {"EMPTY.DAT", ""},
                                                 {"SIXTEEN_CHARS.AB", "never found"},
                                                 {"lower.dat", "stored in lower case"}});
  write_file(dir / "game.dat", pack);
  find_pack_file(p);
  // The count covers all entries, including the blank one and those that no lookup can reach.
  ASSERT_EQ(p.files.pack_entry_count, 5);
  EXPECT_EQ(packed("Ships.fpg"), "ships");
  EXPECT_EQ(packed("empty.dat"), "");
  // Zero means found and empty, where a missing name would give -1.
  EXPECT_EQ(read_packfile(p, "empty.dat"), 0);
  // This name takes up all 16 bytes of the field, and such an entry is not found even when asked
  // for by its exact name.
  EXPECT_EQ(packed("sixteen_chars.ab"), "<-1>");
  EXPECT_EQ(packed("lower.dat"), "<-1>");  // keys are upper case
  EXPECT_EQ(packed("missing.fpg"), "<-1>");
}

TEST_F(FilesPack, ResourcesComeFromThePackBeforeTheFileSystem) {
  write_file(dir / "game.pak", make_pack({key, key, key}, {{"SHIPS.FPG", "packed"}, {"BAD.FPG", "x"}}));
  write_file(dir / "ships.fpg", "on disk");
  write_file(dir / "bad.fpg", "on disk");
  write_file(dir / "other.fpg", "only on disk");
  std::string pack = read_file(dir / "game.pak");
  // Skips the header and the first entry to reach BAD.FPG, whose stream expands to 1 byte and not
  // to the 5 now stated.
  reinterpret_cast<PackEntry*>(pack.data() + 24 + 28)->unpacked_len = 5;  // does not unpack
  write_file(dir / "game.pak", pack);
  find_pack_file(p);
  std::vector<unsigned char> bytes;
  // The length already tells the source: "packed" has 6 bytes, the copy on disk 7.
  EXPECT_EQ(read_resource_checked(p, "ships.fpg", bytes), 6);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "packed");
  EXPECT_EQ(read_resource_checked(p, "other.fpg", bytes), 12);
  EXPECT_EQ(read_resource_checked(p, "bad.fpg", bytes), -2);  // damage is not hidden by the disk copy
  // This form answers only yes or no, so the difference between -1 and -2 is lost to its callers.
  EXPECT_FALSE(read_resource(p, "bad.fpg", bytes));
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_resource_checked(p, "absent.fpg", bytes), -1);
  testing::internal::GetCapturedStdout();
}

TEST_F(FilesPack, DamagedMembersAreRefused) {
  std::string pack = make_pack({key, key, key}, {{"A.DAT", std::string(5000, 'a')}, {"B.DAT", "bbbb"},
                                                 {"C.DAT", "cccc"}, {"D.DAT", "dddd"}});
  // Points into the string's own buffer, so pack may be changed in place but must not grow while
  // such a pointer is in use.
  auto entry = [&](int k) { return reinterpret_cast<PackEntry*>(pack.data() + 24 + 28 * k); };
  pack[static_cast<size_t>(entry(0)->offset) + 10] ^= 0x40;  // stream bytes changed
  entry(1)->unpacked_len = 1 << 30;                          // more than the stream can hold
  entry(2)->offset = 1 << 29;                                // past the end of the file
  entry(3)->unpacked_len = 3;                                // shorter than the stream expands to
  write_file(dir / "game.dat", pack);
  find_pack_file(p);
  // All four entries still count: damage inside a member does not keep the pack from being chosen
  // and shows only when that member is read.
  ASSERT_EQ(p.files.pack_entry_count, 4);
  for (const char* name : {"a.dat", "b.dat", "c.dat", "d.dat"}) EXPECT_EQ(read_packfile(p, name), -2) << name;
}

// Every loader that meets a packed member that does not unpack raises error
// 100 saying so, with the member's name.
TEST_F(FilesPack, LoadersNameTheMemberThatDoesNotUnpack) {
  struct Case {
    const char* name;
    BuiltinRoutine routine;
    // How many arguments the routine takes: the name alone, or the name and a number.
    int args;
  };
  const Case cases[] = {{"b.dat", builtin::load, 2},       {"c.pal", builtin::load_pal, 1},
                        {"d.fpg", builtin::load_fpg, 1},   {"e.map", builtin::load_map, 1},
                        {"f.fnt", builtin::load_fnt, 1},   {"g.wav", builtin::load_pcm, 2},
                        {"h.ogg", builtin::load_song, 2}};
  std::vector<Member> members;
  // Stored in upper case because lookups ask for upper-case names; the error message shows the
  // name in that form too.
  for (const Case& c : cases) members.push_back({upper(c.name), std::string(64, 'x')});
  std::string pack = make_pack({key, key, key}, members);
  for (size_t k = 0; k < members.size(); ++k)
    reinterpret_cast<PackEntry*>(pack.data() + 24 + 28 * k)->unpacked_len = 20;  // does not unpack
  write_file(dir / "game.pak", pack);
  find_pack_file(p);
  init_graphic_store(p);
  init_fonts(p);
  for (const Case& c : cases) {
    const int32_t name = str(c.name);
    ::testing::internal::CaptureStderr();
    // An error leaves the built-in as a PlayerExit, so the line after the calls is reached only if
    // nothing was raised. That is recorded as a failure without stopping, and the remaining
    // loaders are still tried.
    try {
      if (c.args == 1) call(c.routine, {name});
      else call(c.routine, {name, 4000});
      ADD_FAILURE() << c.name << " raised nothing";
    } catch (const PlayerExit&) {
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The comparison ends at the opening bracket, so the text inside the brackets is free to vary.
    EXPECT_NE(err.find("error 100: pack member could not be unpacked: " + upper(c.name) + " ("), std::string::npos)
        << err;
  }
}

TEST_F(FilesPack, WritingAFileBlanksItsPackedCopy) {
  write_file(dir / "game.pak", make_pack({key, key, key}, {{"SAVE.DAT", "packed"}, {"KEEP.DAT", "keep"}}));
  find_pack_file(p);
  FILE* f = open_save_file(p, "saves\\SAVE.DAT");
  ASSERT_NE(f, nullptr);
  std::fputs("written", f);
  std::fclose(f);
  // There is no folder named saves, so the file is made under its bare name.
  EXPECT_EQ(p.files.full, "SAVE.DAT");
  std::vector<unsigned char> bytes;
  // Packs are searched before the file system, so without the blanked entry this would still read
  // "packed" and the program would never see its own save.
  ASSERT_TRUE(read_resource(p, "save.dat", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "written");
  // The pack on disk has the entry blanked too: a new run does not find it.
  find_pack_file(p);
  // read_packfile looks in the pack alone, so the new file on disk does not hide the missing
  // entry. The entry beside it must still unpack.
  EXPECT_EQ(packed("save.dat"), "<-1>");
  EXPECT_EQ(packed("keep.dat"), "keep");
}

}  // namespace
}  // namespace ornqx::files_test
