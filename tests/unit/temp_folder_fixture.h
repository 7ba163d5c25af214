// A fresh temporary folder for one test, removed with everything in it when
// the test is done; while it lives it can be the working folder (tests of
// built-ins that take relative file names).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ornqx_test {

class TempFolder {
 public:
  enum class Enter { no, yes };
  explicit TempFolder(Enter enter = Enter::yes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ornqx-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      ADD_FAILURE() << "cannot make a temporary folder";
      return;
    }
    path_ = tmpl;
    if (enter == Enter::yes) {
      start_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!start_.empty()) std::filesystem::current_path(start_, ignored);
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path start_;  // the working folder before, when entered
};

}  // namespace ornqx_test
