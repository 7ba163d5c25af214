// Loading and parsing of the program texts block.
#include "runtime/texts_block.h"

#include <cstdio>
#include <cstring>

#include "files/keys.h"
#include "runtime/player.h"

namespace ornqx {

void coder(uint8_t* buffer, size_t length, std::string_view key) {
  ByteGenerator g;
  init_rnd_coder(g, static_cast<uint32_t>(length), key);
  for (size_t k = 0; k < length; ++k) buffer[k] ^= rndb(g);
}

namespace {

constexpr char kScrambledTag[4] = {'Z', 'k', '!', 0};

// The grammar: numbers choose the slot, quoted texts fill it (with
// backslash escapes), '#' comments run to the next carriage return, and
// everything else is skipped. The texts are rewritten in place: an escape
// never yields more bytes than it takes.
void parse(ProgramTexts& t, size_t start) {
  std::vector<char>& b = t.textos;
  size_t end = b.size() - 1;  // the buffer carries one spare byte for the last terminator
  size_t p_lengu = start, q_lengu = start;
  int numero = 0;
  while (p_lengu < end) {
    char c = b[p_lengu];
    if (c >= '0' && c <= '9') {
      int64_t n = 0;
      while (p_lengu < end && b[p_lengu] >= '0' && b[p_lengu] <= '9') {
        if (n <= 255) n = n * 10 + (b[p_lengu] - '0');
        ++p_lengu;
      }
      numero = n > 255 ? 0 : static_cast<int>(n);
    } else if (c == '"') {
      ++p_lengu;
      q_lengu = p_lengu;
      size_t first = q_lengu;
      while (p_lengu < end && b[p_lengu] != '"' && b[p_lengu] != '\r') {
        if (b[p_lengu] == '\\' && p_lengu + 1 < end) {
          char x = b[p_lengu + 1];
          p_lengu += 2;
          if (x == 'n') {
            b[q_lengu++] = '\r';
            b[q_lengu++] = '\n';
          } else if (x == '#') {
            b[q_lengu++] = '\r';
          } else {
            b[q_lengu++] = x;
          }
        } else if (b[p_lengu] == '\\') {
          ++p_lengu;  // a lone backslash at the very end escapes nothing
        } else {
          b[q_lengu++] = b[p_lengu++];
        }
      }
      if (p_lengu < end) ++p_lengu;  // the closing quote or carriage return
      b[q_lengu] = 0;
      // Texts counted past the last slot have nowhere to go and are dropped.
      if (numero < ProgramTexts::kSlots) t.text[numero] = static_cast<int32_t>(first);
      ++numero;
    } else if (c == '#') {
      while (p_lengu < end && b[p_lengu] != '\r') ++p_lengu;
    } else {
      ++p_lengu;
    }
  }
}

}  // namespace

void analiza_textos(ProgramTexts& t, std::vector<char> block) {
  t.clear();
  t.textos = std::move(block);
  size_t length = t.textos.size();
  t.textos.push_back(0);
  size_t start = 0;
  if (length >= 4 && std::memcmp(t.textos.data(), kScrambledTag, 4) == 0) {
    coder(reinterpret_cast<uint8_t*>(t.textos.data()) + 4, length - 4, keys::kTextsKey);
    start = 4;
  }
  parse(t, start);
}

void inicializa_textos(ProgramTexts& t, const char* path) {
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
  if (ok) analiza_textos(t, std::move(block));
}

void inicializa_textos(Player& p, const char* path) { inicializa_textos(p.files.program_texts, path); }

const char* program_text(const ProgramTexts& t, int n) {
  if (n < 0 || n >= ProgramTexts::kSlots || t.text[n] < 0) return nullptr;
  return t.textos.data() + t.text[n];
}

}  // namespace ornqx
