// Test support: a Player booted around a small program image made in the
// test, headless with the virtual clock, initialised as at start-up.
#pragma once
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/player.h"
#include "runtime/startup.h"

namespace ornqx::testing {

struct ImageSpec {
  std::vector<int32_t> code = {32, 0, 29, 23, 1599};  // process_type 0; loop: frame; jump loop
  std::vector<int32_t> globals;  // words placed after the code (addresses known to the test)
  int32_t public_len = 46, private_len = 0, max_processes = 0, flags = 0;
  uint8_t selector = 0x6A;
};

// Where the code starts in the image, and where the globals start.
inline constexpr int32_t kCodeStart = 1597;
inline int32_t globals_start(const ImageSpec& s) { return kCodeStart + static_cast<int32_t>(s.code.size()); }

inline std::vector<uint8_t> make_image(const ImageSpec& s) {
  std::vector<int32_t> words(kCodeStart - 9, 0);
  words.insert(words.end(), s.code.begin(), s.code.end());
  words.insert(words.end(), s.globals.begin(), s.globals.end());
  int32_t tmpl = 9 + static_cast<int32_t>(words.size());
  std::vector<int32_t> t(s.public_len, 0);
  auto set = [&](int i, int32_t v) { if (i < static_cast<int>(t.size())) t[i] = v; };
  set(4, 2); set(31, 100); set(36, 1); set(11, -1); set(16, -1); set(40, -1); set(41, -1); set(42, -1); set(43, 32);
  words.insert(words.end(), t.begin(), t.end());
  int32_t image_len = 9 + static_cast<int32_t>(words.size());
  std::vector<uint8_t> data(words.size() * 4);
  std::memcpy(data.data(), words.data(), data.size());
  int32_t hdr[10] = {s.flags, kCodeStart, tmpl, s.max_processes, 0, s.private_len, s.public_len, 0, image_len,
                     static_cast<int32_t>(data.size())};
  uLongf zlen = compressBound(data.size());
  std::vector<uint8_t> out(642 + zlen, 0);
  out[2] = s.selector;
  std::memcpy(out.data() + 602, hdr, 40);
  compress2(out.data() + 642, &zlen, data.data(), data.size(), 9);
  out.resize(642 + zlen);
  return out;
}

inline std::string write_temp_image(const std::vector<uint8_t>& bytes) {
  char path[] = "/tmp/ornqx-test-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "";
  ssize_t w = ::write(fd, bytes.data(), bytes.size());
  (void)w;
  ::close(fd);
  return path;
}

// Loads the image and runs the start-up initialisation; the program has not
// run a frame yet. Extra program arguments follow the image's name.
inline void boot(Player& p, const ImageSpec& recipe = {}, std::vector<std::string> args = {}) {
  setenv("ORNQX_VIDEO", "headless", 1);
  setenv("ORNQX_SPLASH", "0", 1);
  p.settings = Settings::from_environment();
  std::string path = write_temp_image(make_image(recipe));
  p.start.args = {"ornqx", path};
  p.start.args.insert(p.start.args.end(), args.begin(), args.end());
  load_program(p);
  std::remove(path.c_str());
  p.platform = make_platform(p.settings);
  initialise_services(p);
}

}  // namespace ornqx::testing
