// Shared fixture of the files tests: a fresh player with a small memory
// image, run in a temporary working directory of its own.
#pragma once
#include "builtin_calls_fixture.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "runtime/builtin.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "temp_folder_fixture.h"

namespace ornqx::files_test {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kCapacity = 0x10000;
  static constexpr int32_t kStrings = 0x8000;  // free words for test strings
  Player p;
  std::optional<ornqx_test::TempFolder> folder;
  fs::path dir;
  int32_t next_string = kStrings;

  void SetUp() override {
    ASSERT_TRUE(p.vm.allocate(kCapacity));
    p.vm.process_area_end = kCapacity;
    folder.emplace();
    dir = folder->path();
  }
  void TearDown() override { folder.reset(); }

  // A zero-terminated string placed in free words of mem; its address.
  int32_t str(const std::string& s) {
    int32_t a = next_string;
    std::memcpy(p.vm.memb + static_cast<int64_t>(a) * 4, s.c_str(), s.size() + 1);
    next_string += static_cast<int32_t>(s.size() / 4 + 2);
    return a;
  }
  std::string mem_string(int32_t a) const { return reinterpret_cast<const char*>(p.vm.memb + int64_t(a) * 4); }

  int32_t call(BuiltinRoutine r, std::initializer_list<int32_t> args) { return testing_calls::call(p, r, args); }
  int error_of(BuiltinRoutine r, std::initializer_list<int32_t> args) { return testing_calls::error_of(p, r, args); }
  int32_t ignoring(int n, BuiltinRoutine r, std::initializer_list<int32_t> args) {
    return testing_calls::ignoring(p, n, r, args);
  }
};

inline void write_file(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string read_file(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
inline std::string read_stream(FILE* f) {
  std::string s;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace ornqx::files_test
