// The file built-ins stay inside the game's folder: every way out (an
// absolute path, ".." past the top, a symbolic link to a file or a folder
// outside, a link to a file not made yet, a mask outside) fails as a file
// that cannot be opened fails, and leaves the files outside as they were;
// ORNQX_FILES=any lifts it.
#include "files/confinement.h"
#include "files_fixture.h"

namespace ornqx::files_test {
namespace {

class FilesConfinement : public FilesTest {
 protected:
  fs::path game, outside;
  void SetUp() override {
    FilesTest::SetUp();
    game = dir / "game";
    outside = dir / "outside";
    write_file(outside / "keep.txt", "outside");
    fs::create_directories(outside / "sub");
    write_file(game / "a.txt", "inside");
    fs::create_symlink("../outside", game / "out");
    fs::create_symlink("../outside/keep.txt", game / "escape.txt");
    fs::create_symlink("../outside/new.txt", game / "dangling.txt");
    fs::current_path(game);
    init_file_confinement(p);
  }
  // Everything outside the game's folder, as names and contents.
  std::string outside_state() const {
    std::string s;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      const fs::path rel = e.path().lexically_relative(dir);
      if (*rel.begin() == "game") continue;
      s += rel.string();
      if (e.is_regular_file()) s.append("=").append(read_file(e.path()));
      else s += '/';
      s += ' ';
    }
    return s;
  }
};

TEST_F(FilesConfinement, EveryWayOutFailsAndLeavesTheOutsideAlone) {
  const std::string before = outside_state();
  const std::string abs = outside.string();
  // fopen tries the file name without its directory too: writing, it makes
  // that file in the game's folder.
  constexpr int32_t kInside = -1;
  struct Case {
    const char* what;
    BuiltinRoutine routine;
    std::vector<std::string> texts;  // text arguments, then the numbers
    std::vector<int32_t> numbers;
    int32_t result;  // kInside: fopen opened the name's own file in the game's folder instead
  };
  const Case cases[] = {
      {"fopen absolute, writing", builtin::fopen, {abs + "/keep.txt", "w"}, {}, kInside},
      {"fopen absolute, reading", builtin::fopen, {abs + "/keep.txt", "r"}, {}, 0},
      {"fopen .. past the top, writing", builtin::fopen, {"../outside/keep.txt", "a"}, {}, kInside},
      {"fopen .. past the top, reading", builtin::fopen, {"../outside/sub/../keep.txt", "r"}, {}, 0},
      {"fopen through a linked folder", builtin::fopen, {"out/keep.txt", "r+"}, {}, 0},
      {"fopen through a linked file", builtin::fopen, {"escape.txt", "w"}, {}, kInside},
      {"fopen through a link to no file yet", builtin::fopen, {"dangling.txt", "w"}, {}, kInside},
      {"save through a linked file", builtin::save, {"escape.txt"}, {100, 4}, 0},
      {"save through a link to no file yet", builtin::save, {"dangling.txt"}, {100, 4}, 0},
      {"chdir ..", builtin::chdir, {".."}, {}, 0},
      {"chdir absolute", builtin::chdir, {abs}, {}, 0},
      {"chdir through a link", builtin::chdir, {"out"}, {}, 0},
      {"mkdir ..", builtin::mkdir, {"../made/deeper"}, {}, 0},
      {"mkdir absolute", builtin::mkdir, {abs + "/made"}, {}, 0},
      {"mkdir through a link", builtin::mkdir, {"out/made"}, {}, 0},
      {"remove absolute mask", builtin::remove, {abs + "/*"}, {}, 0},
      {"remove .. mask", builtin::remove, {"../outside/*.txt"}, {}, 0},
      {"remove through a link", builtin::remove, {"out/*"}, {}, 0},
      {"get_dirinfo outside", builtin::get_dirinfo, {"../outside/*"}, {0}, 0},
      {"get_fileinfo outside", builtin::get_fileinfo, {abs + "/keep.txt"}, {}, 0},
      {"encode_file outside", builtin::encode_file, {"../outside/keep.txt", "key"}, {}, 1},
      {"compress_file through a link", builtin::compress_file, {"escape.txt"}, {}, 1},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> args;
    for (const std::string& t : c.texts) args.push_back(str(t));
    args.insert(args.end(), c.numbers.begin(), c.numbers.end());
    p.vm.sp = 0;
    for (int32_t a : args) p.vm.stack[++p.vm.sp] = a;
    c.routine(p);
    if (c.result == kInside) {
      EXPECT_GT(p.vm.stack[p.vm.sp], 0) << c.what;
      for (const auto& e : fs::directory_iterator(game))  // the file made inside goes again
        if (!e.is_symlink() && e.is_regular_file() && e.path().filename() != "a.txt") fs::remove(e.path());
    } else {
      EXPECT_EQ(p.vm.stack[p.vm.sp], c.result) << c.what;
    }
    EXPECT_EQ(fs::current_path(), game) << c.what;
    EXPECT_EQ(outside_state(), before) << c.what;
  }
  EXPECT_FALSE(fs::exists(dir / "made"));
  // Removing a link removes the link, not what it points at.
  call(builtin::remove, {str("escape.txt")});
  EXPECT_FALSE(fs::is_symlink(game / "escape.txt"));
  EXPECT_EQ(outside_state(), before);
}

TEST_F(FilesConfinement, InsideTheFolderEverythingWorks) {
  EXPECT_EQ(call(builtin::fopen, {str("../game/a.txt"), str("r")}), 1);  // out and back in
  EXPECT_EQ(call(builtin::mkdir, {str("x/y/")}), 0);
  EXPECT_TRUE(fs::is_directory(game / "x" / "y"));
  EXPECT_EQ(call(builtin::chdir, {str("x")}), 1);
  EXPECT_EQ(call(builtin::fopen, {str("../a.txt"), str("r")}), 3);
  EXPECT_EQ(call(builtin::chdir, {str("..")}), 1);
  EXPECT_EQ(call(builtin::chdir, {str("..")}), 0);
  EXPECT_EQ(call(builtin::get_dirinfo, {str("*.txt"), 0}), 2);  // a.txt, escape.txt (the dangling link is no file)
  write_file(game / "old.dat", "old");
  call(builtin::remove, {str("*.dat")});
  EXPECT_FALSE(fs::exists(game / "old.dat"));
}

TEST_F(FilesConfinement, TrustedGamesReachEverywhere) {
  p.settings.files_anywhere = true;
  EXPECT_EQ(call(builtin::fopen, {str((outside / "keep.txt").string()), str("r")}), 1);
  EXPECT_EQ(call(builtin::mkdir, {str("../made")}), 0);
  EXPECT_TRUE(fs::is_directory(dir / "made"));
  EXPECT_EQ(call(builtin::chdir, {str("..")}), 1);
  EXPECT_EQ(fs::current_path(), dir);
}

}  // namespace
}  // namespace ornqx::files_test
