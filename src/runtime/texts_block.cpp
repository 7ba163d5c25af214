// Loading and parsing of the program texts block.
#include "runtime/texts_block.h"

#include <cstdio>
#include <cstring>

#include "files/keys.h"
#include "runtime/player.h"

namespace ornqx {

void scramble_with_key(uint8_t* buffer, size_t length, std::string_view key) {
  ByteGenerator g;
  init_rnd_coder(g, static_cast<uint32_t>(length), key);
  for (size_t k = 0; k < length; ++k) buffer[k] ^= next_random_byte(g);
}

namespace {

constexpr char kScrambledTag[4] = {'Z', 'k', '!', 0};

// A slot number at b[at]: its digits are read; a number above 255 means
// slot 0.
int read_slot_number(const std::vector<char>& b, size_t& at, size_t end) {
  int64_t n = 0;
  while (at < end && b[at] >= '0' && b[at] <= '9') {
    if (n <= 255) n = n * 10 + (b[at] - '0');
    ++at;
  }
  return n > 255 ? 0 : static_cast<int>(n);
}

// The quoted text that starts after the quote at b[at - 1], rewritten in
// place with its escapes (\n a line break, \# a carriage return, any other
// character itself) and terminated; it ends at a quote or a carriage
// return. Returns where it starts.
size_t read_quoted_text(std::vector<char>& b, size_t& at, size_t end) {
  size_t write_at = at;
  const size_t first = write_at;
  while (at < end && b[at] != '"' && b[at] != '\r') {
    if (b[at] == '\\' && at + 1 < end) {
      char x = b[at + 1];
      at += 2;
      if (x == 'n') {
        b[write_at++] = '\r';
        b[write_at++] = '\n';
      } else if (x == '#') {
        b[write_at++] = '\r';
      } else {
        b[write_at++] = x;
      }
    } else if (b[at] == '\\') {
      ++at;  // a lone backslash at the very end escapes nothing
    } else {
      b[write_at++] = b[at++];
    }
  }
  if (at < end) ++at;  // the closing quote or carriage return
  b[write_at] = 0;
  return first;
}

// The grammar: numbers choose the slot, quoted texts fill it (with
// backslash escapes), '#' comments run to the next carriage return, and
// everything else is skipped. The texts are rewritten in place: an escape
// never yields more bytes than it takes.
void parse(ProgramTexts& t, size_t start) {
  std::vector<char>& b = t.block_bytes;
  size_t end = b.size() - 1;  // the buffer carries one spare byte for the last terminator
  size_t read_at = start;
  int slot_number = 0;
  while (read_at < end) {
    char c = b[read_at];
    if (c >= '0' && c <= '9') {
      slot_number = read_slot_number(b, read_at, end);
    } else if (c == '"') {
      ++read_at;
      const size_t first = read_quoted_text(b, read_at, end);
      // Texts counted past the last slot have nowhere to go and are dropped.
      if (slot_number < ProgramTexts::kSlots) t.text[slot_number] = static_cast<int32_t>(first);
      ++slot_number;
    } else if (c == '#') {
      while (read_at < end && b[read_at] != '\r') ++read_at;
    } else {
      ++read_at;
    }
  }
}

}  // namespace

void adopt_texts_block(ProgramTexts& t, std::vector<char> block) {
  t.clear();
  t.block_bytes = std::move(block);
  size_t length = t.block_bytes.size();
  t.block_bytes.push_back(0);
  size_t start = 0;
  if (length >= 4 && std::memcmp(t.block_bytes.data(), kScrambledTag, 4) == 0) {
    scramble_with_key(reinterpret_cast<uint8_t*>(t.block_bytes.data()) + 4, length - 4, keys::kTextsKey);
    start = 4;
  }
  parse(t, start);
}

void load_program_texts(ProgramTexts& t, const char* path) {
  t.clear();
  if (!path) return;
  FILE* f = std::fopen(path, "rb");
  if (!f) return;
  std::vector<char> block;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    uint32_t length = 0;
    // A length that does not fit the file (a packaged player ends with its
    // package trailer instead) means there is no block.
    if (size >= 4 && std::fseek(f, size - 4, SEEK_SET) == 0 && std::fread(&length, 4, 1, f) == 1 &&
        length > 0 && length <= static_cast<uint64_t>(size) - 4 &&
        std::fseek(f, size - 4 - static_cast<long>(length), SEEK_SET) == 0) {
      block.resize(length);
      ok = std::fread(block.data(), 1, length, f) == length;
    }
  }
  std::fclose(f);
  if (ok) adopt_texts_block(t, std::move(block));
}

void load_program_texts(Player& p, const char* path) { load_program_texts(p.files.program_texts, path); }

const char* program_text(const ProgramTexts& t, int n) {
  if (n < 0 || n >= ProgramTexts::kSlots || t.text[n] < 0) return nullptr;
  return t.block_bytes.data() + t.text[n];
}

}  // namespace ornqx
