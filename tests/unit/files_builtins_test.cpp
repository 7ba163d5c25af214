// The file and directory built-ins: handles, units, the address rule,
// whole-block save and load, listings and directory changes.
#include "files_fixture.h"

namespace ornqx::files_test {
namespace {

// Adds two helpers to the shared fixture: unit sets the size in which file amounts are counted,
// and open opens a file while keeping what the built-in printed. The trace is replaced by each
// open, so it has to be checked before the next one.
class FilesBuiltins : public FilesTest {
 protected:
  // The size lives in the program's own memory, where a built-in can also change it, as
  // AmountsAreInUnits shows with 0.
  void unit(int32_t u) { p.vm.mem[global::file_unit_size] = u; }
  // GoogleTest allows one capture of stdout at a time, so this must not be called while another
  // capture is running.
  int32_t open(const char* name, const char* mode) {
    testing::internal::CaptureStdout();
    int32_t h = call(builtin::fopen, {str(name), str(mode)});
    trace = testing::internal::GetCapturedStdout();
    return h;
  }
  std::string trace;
};

TEST_F(FilesBuiltins, HandlesAreOddAndReused) {
  // Handles are twice the slot number plus one, and a new file takes the lowest free slot: 1, then
  // 3, then 1 again once it is closed. The trace shows that a b is added to the mode, w becoming
  // wb.
  EXPECT_EQ(open("a.txt", "w"), 1);
  EXPECT_EQ(trace, "Trying a.txt,wb\nFound it a.txt\n");
  EXPECT_EQ(open("b.txt", "w"), 3);
  EXPECT_EQ(call(builtin::fclose, {1}), 1);
  EXPECT_EQ(open("c.txt", "a+"), 1);
  EXPECT_EQ(call(builtin::fclose, {0}), 0);  // closes all
  EXPECT_EQ(error_of(builtin::fclose, {3}), 170);
  // Even numbers are not handles, and 65 would be slot 32, one past the last slot, whose handle is
  // 63. Handle 3 above has a proper form but is closed, and so it is an error.
  EXPECT_EQ(call(builtin::fclose, {2}), 0);   // not a handle at all: no error
  EXPECT_EQ(call(builtin::fclose, {65}), 0);
}

TEST_F(FilesBuiltins, OpenTriesTheFormsOfTheName) {
  write_file(dir / "dat/score.dat", "x");
  // The name is tried as given first, then in a directory named after its extension, here dat.
  EXPECT_EQ(open("score.dat", "r"), 1);
  EXPECT_EQ(trace, "Trying score.dat,rb\nTrying dat/score.dat,rb\nFound it dat/score.dat\n");
  EXPECT_EQ(open("dat\\score.dat", "r"), 3);  // a backslash separates directories too
  EXPECT_EQ(trace, "Trying dat/score.dat,rb\nFound it dat/score.dat\n");
  // A file that is not found is no error: the result is 0, and the trace lists only attempts.
  EXPECT_EQ(open("missing", "r"), 0);
  EXPECT_EQ(trace.find("Found it"), std::string::npos);
}

TEST_F(FilesBuiltins, ModesOtherThanArwPlusAreRefused) {
  // A mode with its own b or t is refused, although the built-in adds a b itself. The check comes
  // before the file is opened, since even w! leaves no a.txt behind.
  for (const char* mode : {"rt", "rb", "x", "w!"}) {
    int32_t name = str("a.txt"), m = str(mode);
    EXPECT_EQ(error_of(builtin::fopen, {name, m}), 166) << mode;
    EXPECT_EQ(ignoring(166, builtin::fopen, {name, m}), 0) << mode;
  }
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
}

TEST_F(FilesBuiltins, ThirtyTwoHandlesAtMost) {
  // The same file may be open many times, each with its own handle, from 1 up to 63 for the last
  // slot.
  for (int k = 0; k < 32; ++k) ASSERT_EQ(open("many.txt", "w"), 2 * k + 1);
  int32_t name = str("many.txt"), mode = str("w");
  // The helper open expects no error, so the call is made directly here and its output has to be
  // captured by hand.
  testing::internal::CaptureStdout();
  EXPECT_EQ(error_of(builtin::fopen, {name, mode}), 169);
  testing::internal::GetCapturedStdout();
}

TEST_F(FilesBuiltins, AmountsAreInUnits) {
  unit(4);
  int32_t h = open("out.bin", "w");
  for (int k = 0; k < 10; ++k) p.vm.mem[200 + k] = k * 0x01010101;
  // The result is 1 for success and not the number of units written. Ten units of 4 bytes make the
  // 40 bytes checked below, and the positions from ftell and fseek count in the same units.
  EXPECT_EQ(call(builtin::fwrite, {200, 10, h}), 1);
  EXPECT_EQ(call(builtin::ftell, {h}), 10);
  EXPECT_EQ(call(builtin::fseek, {h, 2, 0}), 0);
  EXPECT_EQ(call(builtin::ftell, {h}), 2);
  EXPECT_EQ(call(builtin::filelength, {h}), 10);
  // Closing first makes sure everything written has reached the file before its size is read.
  call(builtin::fclose, {h});
  EXPECT_EQ(fs::file_size(dir / "out.bin"), 40u);

  unit(0);  // 0 counts as 1, and is replaced in the program's memory
  write_file(dir / "odd.bin", std::string(37, 'z'));
  h = open("odd.bin", "r");
  EXPECT_EQ(call(builtin::filelength, {h}), 37);
  EXPECT_EQ(p.vm.mem[global::file_unit_size], 1);
  unit(4);
  // 37 bytes are nine whole units and one byte over, which counts as a tenth.
  EXPECT_EQ(call(builtin::filelength, {h}), 10);  // rounded up
}

TEST_F(FilesBuiltins, ReadingAPartialLastUnit) {
  unit(4);
  // 37 bytes hold nine whole units and one byte, so a read of ten is met by a partial last unit.
  // 35 bytes hold eight and three bytes, so the tenth unit has no data at all and the read fails
  // with 127.
  write_file(dir / "37.bin", std::string(37, '\x11'));
  write_file(dir / "35.bin", std::string(35, '\x11'));
  // Fills words 300 to 311 with a pattern, so that word 310 shows whether the read went past its
  // ten units.
  std::memset(p.vm.mem + 300, 0xee, 48);
  int32_t h = open("37.bin", "r");
  EXPECT_EQ(call(builtin::fread, {300, 10, h}), 1);
  EXPECT_EQ(p.vm.mem[309], 0x00000011);  // 37th byte read, the rest of its unit zeroed
  EXPECT_EQ(p.vm.mem[310], static_cast<int32_t>(0xeeeeeeee));
  h = open("35.bin", "r");
  EXPECT_EQ(error_of(builtin::fread, {300, 10, h}), 127);
}

TEST_F(FilesBuiltins, TransfersObeyTheAddressRule) {
  int32_t h = open("f.bin", "w+");
  struct Case { BuiltinRoutine r; int32_t a, n, h; int error; };
  const int32_t top = static_cast<int32_t>(kCapacity);
  // Address 0, a negative amount and a transfer that runs past the top are refused, with 125 for
  // reads and 122 for writes. At top - 1 a single word is left, too little for 8 units of any
  // size. Unlike fclose, the transfers treat the even number 2 as a bad handle.
  for (const Case& c : {Case{builtin::fread, 0, 1, h, 125}, Case{builtin::fread, top - 1, 8, h, 125},
                        Case{builtin::fread, 10, -4, h, 125}, Case{builtin::fwrite, top + 5, 1, h, 122},
                        Case{builtin::fwrite, top - 1, 8, h, 122}, Case{builtin::fread, 10, 1, 2, 170},
                        Case{builtin::fwrite, 10, 1, 5, 170}}) {
    EXPECT_EQ(error_of(c.r, {c.a, c.n, c.h}), c.error) << c.a << " " << c.n;
  }
  for (BuiltinRoutine r : {builtin::ftell, builtin::filelength}) EXPECT_EQ(error_of(r, {7}), 170);
  EXPECT_EQ(error_of(builtin::fseek, {7, 0, 0}), 170);
  EXPECT_EQ(fs::file_size(dir / "f.bin"), 0u);
}

TEST_F(FilesBuiltins, SaveKeepsToTheStaticImage) {
  unit(4);
  int32_t name = str("game.sav");
  EXPECT_EQ(error_of(builtin::save, {name, 8, 1}), 122);
  // Two words from the last address would end one word past the capacity.
  EXPECT_EQ(error_of(builtin::save, {name, static_cast<int32_t>(kCapacity) - 1, 2}), 122);
  EXPECT_EQ(error_of(builtin::save, {name, 100, -1}), 122);
  EXPECT_FALSE(fs::exists(dir / "game.sav"));
  // The lowest byte is stored first, so this word is saved as the text abcd.
  p.vm.mem[100] = 0x64636261;
  EXPECT_EQ(call(builtin::save, {name, 100, 1}), name);
  EXPECT_EQ(read_file(dir / "game.sav"), "abcd");
  // Into the extension directory when there is one; the name's own directory is never used.
  fs::create_directory(dir / "sav");
  // The saves part of the name is dropped and the extension picks the directory sav. The two
  // entries counted at the end are game.sav and sav, so no saves directory may appear.
  int32_t other = str("saves/game.sav");
  EXPECT_EQ(call(builtin::save, {other, 100, 1}), other);
  EXPECT_EQ(read_file(dir / "sav/game.sav"), "abcd");
  EXPECT_EQ(p.files.full, "sav/game.sav");
  // Nothing but the saved files is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);
}

TEST_F(FilesBuiltins, LoadReadsWholeWords) {
  write_file(dir / "level.dat", "abcdefghij");  // 10 bytes: two whole words
  // A guard value: the two bytes left after the second word must not be written here.
  p.vm.mem[502] = 77;
  int32_t name = str("level.dat");
  EXPECT_EQ(call(builtin::load, {name, 500}), name);
  EXPECT_EQ(p.vm.mem[500], 0x64636261);
  EXPECT_EQ(p.vm.mem[501], 0x68676665);
  EXPECT_EQ(p.vm.mem[502], 77);
  EXPECT_EQ(error_of(builtin::load, {name, static_cast<int32_t>(kCapacity)}), 125);
  EXPECT_EQ(error_of(builtin::load, {name, 0}), 125);
  testing::internal::CaptureStdout();
  // A missing file gives 0 and raises no error, but the names tried are printed, hence the
  // capture.
  EXPECT_EQ(call(builtin::load, {str("nowhere.dat"), 500}), 0);
  testing::internal::GetCapturedStdout();
}

TEST_F(FilesBuiltins, DirectoryListingIsSortedAndTyped) {
  for (const char* f : {"b.txt", "a.txt", "C.TXT", "notes.dat", "a_name_too_long.txt"}) write_file(dir / f, "x");
  fs::create_directory(dir / "sub.txt");
  fs::create_directory(dir / "zdir");
  // The first word of dirinfo is the count, and the words after it are the addresses of the names.
  auto listing = [&]() {
    std::vector<std::string> names;
    for (int k = 0; k < p.vm.mem[global::dirinfo]; ++k) names.push_back(mem_string(p.vm.mem[global::dirinfo + 1 + k]));
    return names;
  };
  // With attribute 0 the directory sub.txt is left out, as is the file with the overlong name. The
  // pattern ignores case, but sorting does not: C.TXT comes before a.txt because capitals have
  // lower codes.
  EXPECT_EQ(call(builtin::get_dirinfo, {str("*.txt"), 0}), 3);
  EXPECT_EQ(listing(), (std::vector<std::string>{"C.TXT", "a.txt", "b.txt"}));
  // The names are stored beyond the program's capacity, and the word after the last address is
  // zero.
  EXPECT_EQ(p.vm.mem[global::dirinfo + 1], static_cast<int32_t>(kCapacity) + after_capacity::filenames);
  EXPECT_EQ(p.vm.mem[global::dirinfo + 4], 0);
  // 16 lists directories and no plain files. The 0x16 below is hexadecimal and gives both: the
  // three text files and sub.txt.
  EXPECT_EQ(call(builtin::get_dirinfo, {str("*"), 16}), 3);
  EXPECT_EQ(listing(), (std::vector<std::string>{"..", "sub.txt", "zdir"}));
  EXPECT_EQ(call(builtin::get_dirinfo, {str("*.txt"), 0x16}), 4);
  write_file(dir / "sub.txt/inner.txt", "x");
  EXPECT_EQ(call(builtin::get_dirinfo, {str("sub.txt/*.txt"), 0}), 1);
  EXPECT_EQ(listing(), std::vector<std::string>{"inner.txt"});
}

TEST_F(FilesBuiltins, FileInformation) {
  unit(4);
  write_file(dir / "data/Level1.map", std::string(9, 'm'));
  // The file is found although the case differs. The full path is stored in capitals, while the
  // name and extension keep the caller's spelling and not the one on disk.
  EXPECT_EQ(call(builtin::get_fileinfo, {str("data/level1.MAP")}), 1);
  const int32_t* info = p.vm.mem + global::fileinfo;
  EXPECT_EQ(mem_string(global::fileinfo + 1), "DATA/LEVEL1.MAP");
  EXPECT_EQ(mem_string(global::fileinfo + 67), "data/");
  EXPECT_EQ(mem_string(global::fileinfo + 132), "level1");
  EXPECT_EQ(mem_string(global::fileinfo + 136), ".MAP");
  // Nine bytes in units of 4, rounded up.
  EXPECT_EQ(info[138], 3);
  EXPECT_GE(info[141], 2000);
  EXPECT_EQ(info[144] % 2, 0);
  EXPECT_EQ(info[145], 0x20);
  EXPECT_EQ(call(builtin::get_fileinfo, {str("data")}), 1);
  EXPECT_EQ(info[145], 0x10);
  EXPECT_EQ(call(builtin::get_fileinfo, {str("absent.map")}), 0);
}

TEST_F(FilesBuiltins, MakingChangingAndRemovingDirectories) {
  int32_t path = str("a/b/c/");
  // Missing parent directories are made too, and the trailing slash is removed from the string in
  // the program's memory, so the second call gets the shortened path.
  EXPECT_EQ(call(builtin::mkdir, {path}), 0);
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  EXPECT_EQ(mem_string(path), "a/b/c");
  EXPECT_EQ(call(builtin::mkdir, {path}), 0);  // already there: no error
  EXPECT_EQ(call(builtin::mkdir, {str("x\\y\\z\\")}), 0);
  EXPECT_TRUE(fs::is_directory(dir / "x/y/z"));
  EXPECT_EQ(call(builtin::chdir, {str("a/b")}), 1);
  EXPECT_EQ(fs::current_path(), dir / "a/b");
  EXPECT_EQ(call(builtin::chdir, {str("nowhere")}), 0);
  // chdir changes the directory of the whole test process, so it is set back before the relative
  // patterns below are used.
  fs::current_path(dir);

  write_file(dir / "a/x.tmp", "x");
  write_file(dir / "a/y.tmp", "x");
  write_file(dir / "a/keep.dat", "x");
  fs::create_directory(dir / "a/empty.tmp");
  EXPECT_EQ(call(builtin::remove, {str("a/*.tmp")}), 0);
  EXPECT_FALSE(fs::exists(dir / "a/x.tmp"));
  EXPECT_FALSE(fs::exists(dir / "a/y.tmp"));
  EXPECT_FALSE(fs::exists(dir / "a/empty.tmp"));
  EXPECT_TRUE(fs::exists(dir / "a/keep.dat"));
  // The pattern matches b, which still holds c, so b stays and c with it.
  EXPECT_EQ(call(builtin::remove, {str("a/*")}), 0);
  EXPECT_TRUE(fs::exists(dir / "a/b/c"));  // directories that are not empty stay
}

TEST_F(FilesBuiltins, DriveAndFreeSpace) {
  EXPECT_EQ(call(builtin::getdrive, {}), 3);
  EXPECT_EQ(p.vm.sp, 1);
  // Choosing a drive reports 0 and must leave the current directory alone.
  EXPECT_EQ(call(builtin::setdrive, {4}), 0);
  EXPECT_EQ(fs::current_path(), dir);
  EXPECT_GT(call(builtin::disk_free, {3}), 0);
  EXPECT_EQ(call(builtin::memory_free, {}), 0);
}

}  // namespace
}  // namespace ornqx::files_test
