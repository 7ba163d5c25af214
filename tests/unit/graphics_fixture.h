// Shared set-up of the graphics tests: a player with the palette tables and
// the graphic store ready, fixture files written with mkres, and a way to
// see which run-time error a call raised.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "graphics/store.h"
#include "mkres.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "temp_folder_fixture.h"

namespace ornqx::test {

struct GraphicsPlayer {
  Player p;
  GraphicsPlayer() {
    if (!p.vm.allocate(4096)) throw std::runtime_error("no memory image");
    alloc_colour_tables(p);
    init_graphic_store(p);
  }
};

// The run-time error `fn` raised (the player's error line names it), or 0.
inline int raised_error(const std::function<void()>& fn) {
  testing::internal::CaptureStderr();
  try {
    fn();
  } catch (const PlayerExit&) {
    std::string err = testing::internal::GetCapturedStderr();
    int n = 0;
    if (std::sscanf(err.c_str(), "ornqx: error %d:", &n) == 1) return n;
    return -1;
  }
  testing::internal::GetCapturedStderr();
  return 0;
}

// A folder of fixture files for one test, removed afterwards.
struct TempDir {
  ornqx_test::TempFolder folder{ornqx_test::TempFolder::Enter::no};
  const std::filesystem::path& path = folder.path();
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string full = (path / name).string();
    std::string error;
    if (!mkres::write_file(full, bytes, error)) ADD_FAILURE() << error;
    return full;
  }
};

// A palette whose colour k is (k % 64, k / 4 % 64, 63 - k % 64): every
// colour differs from the fixture palette and from the start-up palette.
inline mkres::Palette other_palette() {
  mkres::Palette pal{};
  for (int k = 0; k < 256; k++) {
    pal[3 * k] = static_cast<uint8_t>(k % 64);
    pal[3 * k + 1] = static_cast<uint8_t>(k / 4 % 64);
    pal[3 * k + 2] = static_cast<uint8_t>(63 - k % 64);
  }
  return pal;
}

inline mkres::Graphic graphic(int32_t code, int32_t w, int32_t h, uint8_t colour) {
  mkres::Graphic g = mkres::solid(w, h, colour);
  g.code = code;
  return g;
}

}  // namespace ornqx::test
