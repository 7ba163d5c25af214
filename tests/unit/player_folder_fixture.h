// A fresh player with a small memory image, run in a temporary working
// folder of its own: strings for built-in arguments go in free words of
// memory, and built-ins are called directly.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "builtin_calls_fixture.h"
#include "runtime/player.h"
#include "temp_folder_fixture.h"

namespace ornqx_test {

class PlayerInFolderTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kCapacity = 0x10000;
  static constexpr int32_t kStrings = 0x8000;  // free words for test strings
  ornqx::Player p;
  std::optional<TempFolder> folder;
  std::filesystem::path dir;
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

  int32_t call(ornqx::BuiltinRoutine r, std::initializer_list<int32_t> args) {
    return ornqx::testing_calls::call(p, r, args);
  }
  int error_of(ornqx::BuiltinRoutine r, std::initializer_list<int32_t> args) {
    return ornqx::testing_calls::error_of(p, r, args);
  }
  int32_t ignoring(int n, ornqx::BuiltinRoutine r, std::initializer_list<int32_t> args) {
    return ornqx::testing_calls::ignoring(p, n, r, args);
  }
};

}  // namespace ornqx_test
