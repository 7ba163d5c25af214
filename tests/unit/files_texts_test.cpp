// The program texts block: its grammar, the scrambled form, and files that
// carry no block.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/keys.h"
#include "runtime/texts_block.h"
#include "temp_folder_fixture.h"

namespace ornqx {
namespace {

// The block is copied byte for byte with no terminator added, so a null inside it reaches the
// parser. Each call starts from a fresh ProgramTexts.
ProgramTexts parsed(const std::string& block) {
  ProgramTexts t;
  adopt_texts_block(t, std::vector<char>(block.begin(), block.end()));
  return t;
}

std::string slot(const ProgramTexts& t, int n) {
  const char* s = program_text(t, n);
  return s ? s : "<none>";
}

TEST(FilesTexts, Grammar) {
  struct Case { const char* block; int slot; const char* text; };
  // A number sets the slot and each further quoted text takes the next one, so 5 "five" "six"
  // fills 5 and 6. A slot number of 300 falls back to 0, and a carriage return ends both an open
  // text and a comment.
  const Case cases[] = {
      {"\"first\"", 0, "first"},
      {"5 \"five\" \"six\"", 5, "five"},
      {"5 \"five\" \"six\"", 6, "six"},
      {"300 \"to zero\"", 0, "to zero"},
      {"7\"cut\rhere\"", 7, "cut"},
      {"9 \"a\\nb\\#c\\\"d\\\\e\"", 9, "a\r\nb\rc\"d\\e"},
      {"# 3 \"comment\"\r4 \"after\"", 4, "after"},
      {"# 3 \"comment\"\r4 \"after\"", 3, "<none>"},
      {"12 \"open to the end", 12, "open to the end"},
      {"xyz 2 ,; \"skipped bytes\"", 2, "skipped bytes"},
      {"91 \"DEMO\" 91 \"again\"", 91, "again"},
  };
  for (const Case& c : cases) EXPECT_EQ(slot(parsed(c.block), c.slot), c.text) << c.block;
  // The text after slot 255 has nowhere to go and must not replace "last".
  EXPECT_EQ(slot(parsed("255 \"last\" \"beyond\""), 255), "last");
  EXPECT_EQ(slot(parsed("1 \"x\""), 256), "<none>");
}

TEST(FilesTexts, CoderTwiceRestores) {
  std::vector<uint8_t> b(300);
  for (size_t k = 0; k < b.size(); ++k) b[k] = static_cast<uint8_t>(k);
  std::vector<uint8_t> orig = b;
  scramble_with_key(b.data(), b.size(), keys::kTextsKey);
  // Without this check a coder that changed nothing would also pass the restore test.
  EXPECT_NE(b, orig);
  scramble_with_key(b.data(), b.size(), keys::kTextsKey);
  EXPECT_EQ(b, orig);
}

TEST(FilesTexts, ScrambledBlock) {
  std::string plain = "1 \"hello\" \"world\"";
  std::vector<uint8_t> body(plain.begin(), plain.end());
  scramble_with_key(body.data(), body.size(), keys::kTextsKey);
  // The explicit length keeps the null as the fourth header byte; the plain constructor would stop
  // before it. The header itself is not scrambled.
  std::string block("Zk!\0", 4);
  block.append(body.begin(), body.end());
  ProgramTexts t = parsed(block);
  EXPECT_EQ(slot(t, 1), "hello");
  EXPECT_EQ(slot(t, 2), "world");
}

TEST(FilesTexts, ReadFromTheEndOfAFile) {
  namespace fs = std::filesystem;
  const ornqx_test::TempFolder folder(ornqx_test::TempFolder::Enter::no);
  const fs::path f = folder.path() / "player";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // next load.
  auto write = [&](const std::string& bytes) { std::ofstream(f, std::ios::binary) << bytes; };
  std::string block = "3 \"three\"";
  // The trailer holds the block's length, 9 bytes here, without counting the trailer itself.
  uint32_t n = static_cast<uint32_t>(block.size());
  ProgramTexts t;
  write("PLAYER BYTES" + block + std::string(reinterpret_cast<char*>(&n), 4));
  load_program_texts(t, f.c_str());
  EXPECT_EQ(slot(t, 3), "three");
  // A length that does not fit the file (a packaged player's trailer) is no block.
  write(std::string("PLAYER\x10\x00\x00\x00\x40\x00\x00\x00QX", 16));
  load_program_texts(t, f.c_str());
  // Slot 3 still held "three" before this load, so a file with no block must also clear the old
  // texts.
  for (int k = 0; k < 256; ++k) ASSERT_EQ(program_text(t, k), nullptr);
  // Two bytes are too few for the four-byte length.
  write("ab");
  load_program_texts(t, f.c_str());
  EXPECT_EQ(program_text(t, 3), nullptr);
  fs::remove(f);
  load_program_texts(t, f.c_str());
  EXPECT_EQ(program_text(t, 3), nullptr);
}

}  // namespace
}  // namespace ornqx
