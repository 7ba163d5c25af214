// The files' part of a save state: the working directory, the pack file
// and its directory, the files the program has open (path, mode and
// position: they are opened again on loading), the memory-block table and
// the byte generators of `rand` and the encoding built-ins.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "files/confinement.h"
#include "files/lookup.h"
#include "runtime/player.h"
#include "state/state_parts.h"

namespace ornqx {

namespace {

constexpr uint64_t kMaxPath = 4096;
constexpr size_t kMaxPackEntries = 1 << 20;

std::string working_directory() {
  char cwd[kMaxPath];
  return getcwd(cwd, sizeof cwd) ? cwd : "";
}

// The mode a file written since it was opened is opened again with: the
// same, but one that created or emptied it now keeps what it holds.
std::string reopen_mode(const std::string& mode) {
  if (mode.empty() || mode[0] != 'w') return mode;
  return "r+" + mode.substr(1);
}

bool mode_a_program_gives(const std::string& mode) {
  if (mode.empty() || mode.size() > 16) return false;
  for (char c : mode)
    if (c != 'a' && c != 'r' && c != 'w' && c != '+' && c != 'b') return false;
  return true;
}

void write_open_files(Player& p, StateWriter& w) {
  Files& f = p.files;
  for (int s = 0; s < Files::kOpenFiles; s++) {
    FILE* file = f.open_files[s];
    w.flag(file != nullptr);
    if (!file) continue;
    std::fflush(file);  // the file on disk holds what the program wrote
    w.text(f.open_paths[s]);
    w.text(f.open_modes[s]);
    w.i64(std::ftell(file));
    w.flag(std::feof(file) != 0);
  }
}

void read_open_files(Player& p, StateReader& r) {
  Files& f = p.files;
  close_all_files(p);
  for (int s = 0; s < Files::kOpenFiles; s++) {
    f.open_paths[s].clear();
    f.open_modes[s].clear();
    if (!r.flag()) continue;
    std::string path = r.text(kMaxPath, "an open file's path");
    std::string mode = r.text(kMaxPath, "an open file's mode");
    const int64_t position = r.i64();
    const bool at_end = r.flag();
    // Only what the program itself could open.
    if (path.empty() || !mode_a_program_gives(mode) || !file_allowed(p, path))
      StateReader::fail("an open file is one the game may not open");
    if (p.settings.sandboxed && mode.find_first_of("wa+") != std::string::npos)
      StateReader::fail("an open file would be written to, which this run does not allow");
    FILE* file = std::fopen(path.c_str(), reopen_mode(mode).c_str());
    if (!file) StateReader::fail("the open file " + path + " cannot be opened again");
    f.open_files[s] = file;
    if (position > 0 && std::fseek(file, static_cast<long>(position), SEEK_SET) != 0)
      StateReader::fail("the open file " + path + " is shorter than it was");
    if (at_end && std::fgetc(file) != EOF) StateReader::fail("the open file " + path + " has changed");
    f.open_paths[s] = std::move(path);
    f.open_modes[s] = std::move(mode);
  }
}

void write_pack(Player& p, StateWriter& w) {
  Files& f = p.files;
  w.text(f.packfile);
  w.u64(f.pack_entries.size());
  w.raw(f.pack_entries.data(), f.pack_entries.size() * sizeof(PackEntry));
  w.i32(f.pack_entry_count);
  w.text(f.full);
}

void read_pack(Player& p, StateReader& r) {
  Files& f = p.files;
  f.packfile = r.text(kMaxPath, "the pack file's name");
  f.pack_entries.resize(r.count(kMaxPackEntries, "pack entries"));
  r.raw(f.pack_entries.data(), f.pack_entries.size() * sizeof(PackEntry));
  for (PackEntry& e : f.pack_entries) e.name[sizeof e.name - 1] = 0;  // names are read as C strings
  f.pack_entry_count = r.i32_in(0, static_cast<int32_t>(f.pack_entries.size()), "the pack entry count");
  f.full = r.text(kMaxPath, "the last resource path");
  f.unpacked_bytes.clear();
  f.archive_bytes.clear();
}

void write_blocks(Player& p, StateWriter& w) {
  for (const MemBlock& b : p.files.blocks) {
    w.flag(b.live);
    w.i64(b.first);
    w.i64(b.end);
  }
}

// Blocks lie inside the block area, apart from each other, within the
// memory the state holds.
void read_blocks(Player& p, StateReader& r) {
  const int64_t lo = p.vm.block_area, hi = std::max<int64_t>(p.files.block_high_water, lo);
  for (MemBlock& b : p.files.blocks) {
    b.live = r.flag();
    b.first = r.i64();
    b.end = r.i64();
    if (!b.live) {
      b = MemBlock{};
      continue;
    }
    if (b.first <= lo || b.first > b.end || b.end >= hi) StateReader::fail("a memory block lies outside its area");
  }
  for (const MemBlock& a : p.files.blocks)
    for (const MemBlock& b : p.files.blocks)
      if (&a != &b && a.live && b.live && a.first <= b.end && b.first <= a.end)
        StateReader::fail("two memory blocks overlap");
}

}  // namespace

void write_files(Player& p, StateWriter& w) {
  w.tag("FILE");
  w.text(working_directory());
  write_pack(p, w);
  write_open_files(p, w);
  write_blocks(p, w);
  w.raw(p.files.seed_coder.state, sizeof p.files.seed_coder.state);
  const ProgramTexts& t = p.files.program_texts;
  w.blob(t.block_bytes.data(), t.block_bytes.size());
  w.raw(t.text, sizeof t.text);
  Numbers& n = p.numbers;
  w.raw(n.seed.state, sizeof n.seed.state);
  w.raw(n.shuffle_bytes, sizeof n.shuffle_bytes);
  w.i32(n.sort_key_offset);
}

void read_files(Player& p, StateReader& r) {
  r.tag("FILE");
  const std::string cwd = r.text(kMaxPath, "the working directory");
  if (cwd != working_directory()) {
    if (!file_allowed(p, cwd) || chdir(cwd.c_str()) != 0)
      StateReader::fail("its working directory " + cwd + " cannot be entered");
  }
  read_pack(p, r);
  read_open_files(p, r);
  read_blocks(p, r);
  r.raw(p.files.seed_coder.state, sizeof p.files.seed_coder.state);
  // The program's numbered texts (the engine composes messages into them).
  ProgramTexts& t = p.files.program_texts;
  const std::vector<uint8_t> block = r.blob(uint64_t{1} << 30, "the program's texts");
  t.block_bytes.assign(block.begin(), block.end());
  r.raw(t.text, sizeof t.text);
  for (int32_t at : t.text)
    if (at < -1 || (at >= 0 && static_cast<size_t>(at) >= t.block_bytes.size()))
      StateReader::fail("a program text lies outside its block");
  if (!t.block_bytes.empty() && t.block_bytes.back() != 0) StateReader::fail("the program's texts do not end");
  Numbers& n = p.numbers;
  r.raw(n.seed.state, sizeof n.seed.state);
  r.raw(n.shuffle_bytes, sizeof n.shuffle_bytes);
  n.sort_key_offset = r.i32();
}

}  // namespace ornqx
