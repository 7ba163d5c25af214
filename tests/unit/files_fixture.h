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
#include "player_folder_fixture.h"

namespace ornqx::files_test {

namespace fs = std::filesystem;

using FilesTest = ornqx_test::PlayerInFolderTest;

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
