// The numbered texts that a player may carry at the end of its executable
// (the demo notice, mode 8 messages): a block of plain or scrambled text
// followed by its length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/byte_generator.h"

namespace ornqx {

struct Player;

struct ProgramTexts {
  static constexpr int kSlots = 256;
  std::vector<char> block_bytes;       // the loaded block, texts rewritten in place
  int32_t text[kSlots] = {};      // offset of slot n's text in block_bytes, -1 = none
  ProgramTexts() { clear(); }
  void clear() {
    block_bytes.clear();
    for (int32_t& t : text) t = -1;
  }
};

// Start-up: reads the texts block at the end of the file at `path` (the
// player's own executable) into p.files.program_texts.
void load_program_texts(Player& p, const char* path);
// Reads the block at the end of the file at `path`; without one (or when its
// length does not fit the file) every slot stays empty.
void load_program_texts(ProgramTexts& t, const char* path);
// Parses a whole block (plain, or "Zk!" + 0 + scrambled bytes) into the slots.
void adopt_texts_block(ProgramTexts& t, std::vector<char> block);
// Text n as a zero-terminated string, or null.
const char* program_text(const ProgramTexts& t, int n);

// XORs `length` bytes with the keyed stream seeded by (length, key); applying
// it twice gives the bytes back. The generator (`init_rnd_coder`, `next_random_byte`) is
// in data/byte_generator.h.
void scramble_with_key(uint8_t* buffer, size_t length, std::string_view key);

}  // namespace ornqx
