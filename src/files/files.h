// State of the subsystem that keeps pack files, open files and memory blocks.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/byte_generator.h"
#include "runtime/texts_block.h"

namespace ornqx {

struct Player;

// One directory entry of a pack file, as stored (28 bytes).
struct PackEntry {
  char name[16];              // upper case, NUL-terminated; first byte 0 = deleted
  int32_t offset;             // of the member's zlib stream from the start of the pack
  int32_t packed_len;         // length of the stream
  int32_t unpacked_len;       // length of the member
};
static_assert(sizeof(PackEntry) == 28);

// One record of the memory-block table: words [first, end) of mem, carved
// from the block area that follows the file-name scratch area.
struct MemBlock {
  bool live = false;
  int64_t first = 0;
  int64_t end = 0;
};

struct Files {
  // Pack file (found once at start-up).
  std::string packfile;
  std::vector<PackEntry> pack_entries;
  int pack_entry_count = 0;
  std::vector<uint8_t> unpacked_bytes;  // bytes of the member most recently unpacked

  // Archive lookup.
  std::vector<uint8_t> archive_bytes;   // bytes of the member most recently extracted
  std::string full;              // path last opened (or tried) by open_resource
  // The folders the file built-ins may reach, resolved ("" = the root).
  std::vector<std::string> file_roots;

  // Files the program opened: handle 2*s + 1 is slot s.
  static constexpr int kOpenFiles = 32;
  FILE* open_files[kOpenFiles] = {};
  // The path and host mode each was opened with (a save state reopens them).
  std::string open_paths[kOpenFiles], open_modes[kOpenFiles];

  // Memory blocks.
  static constexpr int kBlocks = 256;
  MemBlock blocks[kBlocks];
  // One past the highest word any block has reached in this run (0: none):
  // the block area beyond it is still untouched zeros.
  int64_t block_high_water = 0;

  // Keyed byte generator of the encoding built-ins.
  ByteGenerator seed_coder;

  // Numbered texts appended to the player's executable.
  ProgramTexts program_texts;

  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  ~Files();
};

// The address rule's part for memory blocks: a lies in a live block, from
// its first word up to and including the word just past its end.
bool inside_memory_block(const Player& p, int64_t a);

// Whether a built-in may move data over words [a, last]: both ends in the
// static image (0 < a, last <= process_area_end) or both in one live block. A range
// never spans the runtime's own areas between the image and the blocks.
bool transfer_allowed(const Player& p, int64_t a, int64_t last);

// `file_unit_size`, replaced by 1 in the program's memory when 0 or negative.
int32_t file_unit_size(Player& p);

}  // namespace ornqx
