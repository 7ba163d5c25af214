// ornasm: header words, the local template, globals, texts and the image file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "ornasm.h"
#include "runtime/layout.h"

namespace {

using ornasm::assemble;
using ornasm::Image;

// Assembles the source and returns its image. The messages of all errors are joined first, so a
// failing test prints them together. EXPECT_TRUE is used because the ASSERT macros need a void
// function, so a test goes on with whatever image the result holds after an error.
Image build(const std::string& src) {
  auto r = assemble(src, "test.s");
  std::string all;
  for (const auto& d : r.errors) all += d.text() + "\n";
  EXPECT_TRUE(r.ok()) << all;
  return r.image;
}

// Reads a zero-terminated text from word memory, lowest byte of a word first: byte 5 is in word
// address + 1, shifted down by 8. The cast to unsigned keeps the shift free of sign bits. A text
// that runs off the image gets a marker, so it cannot compare equal to the expected text.
std::string text_at(const Image& im, int32_t address) {
  std::string s;
  for (size_t byte = 0;; ++byte) {
    size_t w = static_cast<size_t>(address) + byte / 4;
    if (w >= im.mem.size()) return s + "<past the end>";
    char c = static_cast<char>(static_cast<uint32_t>(im.mem[w]) >> (8 * (byte % 4)));
    if (c == 0) return s;
    s += c;
  }
}

TEST(AsmImage, HeaderWordsAndTemplateOfASmallProgram) {
  Image im = build(R"(
.flags ignore_errors, demo
.max_processes 32
.global score = 7
.global table[3] = 1, 2
.local energy = 5
.local path[2]
    frame
    return
.process ship(x)
    .private speed = 4
    .private buf[3] = 9
    return
.end
.function f()
    .private a
.end
)");
  namespace h = ornqx::header;
  EXPECT_EQ(im.header[h::image_flags], 0x600);
  EXPECT_EQ(im.header[h::max_processes], 32);
  // The 46 predefined slots, one word for energy and two for path.
  EXPECT_EQ(im.header[h::public_len], 46 + 3);
  // The parameter x adds nothing here, as it binds to the predefined slot of that name; ship
  // therefore needs 1 + 3 words against the single one of f.
  EXPECT_EQ(im.header[h::private_len], 4);  // the largest private part (ship: speed, buf[3])
  EXPECT_EQ(im.header[h::image_len], static_cast<int32_t>(im.mem.size()));
  // The packed data leaves out the first nine words of memory and counts four bytes for each of
  // the rest.
  EXPECT_EQ(im.header[h::packed_len], (im.header[h::image_len] - 9) * 4);
  EXPECT_EQ(im.header[4], 0);
  EXPECT_EQ(im.header[7], 0);

  // Globals from 1597 in declaration order, then the template.
  EXPECT_EQ(im.symbols.at("score"), 1597);
  EXPECT_EQ(im.symbols.at("table"), 1598);
  EXPECT_EQ(im.mem[1597], 7);
  EXPECT_EQ(im.mem[1598], 1);
  EXPECT_EQ(im.mem[1599], 2);
  // Two values were given for three elements, so the last one is filled with zero.
  EXPECT_EQ(im.mem[1600], 0);
  const int32_t t = im.header[h::local_template];
  // One word for score and three for table: 1597 + 4.
  EXPECT_EQ(t, 1601);
  namespace s = ornqx::slot;
  // Only the slots that do not start at zero are listed. Slot 46 is energy, the first local after
  // the predefined ones; the two words of path at 47 and 48 must come out as zero.
  std::map<int, int32_t> expected = {{s::status, 2},          {s::size, 100},     {s::height, 1},
                                     {s::m8_object, -1},      {s::box_x1, -1},    {s::m8_wall, -1},
                                     {s::m8_sector, -1},      {s::m8_next_sector, -1},
                                     {s::m8_step, 32},        {46, 5}};
  for (int k = 0; k < im.header[h::public_len]; ++k) {
    int32_t want = expected.count(k) ? expected[k] : 0;
    EXPECT_EQ(im.mem[t + k], want) << "template slot " << k;
  }
  // The main program starts right after the template with its process_type.
  EXPECT_EQ(im.header[h::start_ip], t + 49);
  EXPECT_EQ(im.mem[im.header[h::start_ip]], 32);
  // Reserved globals stay zero.
  for (int a = 9; a < 1597; ++a) ASSERT_EQ(im.mem[a], 0) << a;
}

// Takes the file apart by hand (stub, ten header words, zlib stream) before trusting
// parse_image_file with the same bytes, so a mistake shared by writer and parser would still show.
TEST(AsmImage, FileIsStubHeaderAndCompressedWords) {
  struct Case {
    const char* directive;
    uint8_t selector;
    // Length in bytes of what precedes the header words; selector 0x90 brings a larger stub than
    // the other two.
    size_t stub;
  } cases[] = {{"", 0x6A, 602}, {".stub_selector 0x90", 0x90, 11984}, {".stub_selector 0x73", 0x73, 602}};
  for (const auto& c : cases) {
    Image im = build(std::string(c.directive) + "\n.global g = 0x12345678\n    return\n");
    std::vector<uint8_t> bytes = ornasm::image_file_bytes(im);
    // Fatal, because the reads below index up to the start of the compressed data at stub + 40.
    ASSERT_GT(bytes.size(), c.stub + 40);
    EXPECT_EQ(bytes[2], c.selector);
    for (int i = 0; i < 10; ++i) {
      uint32_t w;
      // Copied bytewise because the header need not be aligned: 602 is not a multiple of four.
      std::memcpy(&w, &bytes[c.stub + 4 * i], 4);
      EXPECT_EQ(static_cast<int32_t>(w), im.header[i]) << "header word " << i;
    }
    // Header word 9 is the unpacked size in bytes. A value too small makes uncompress fail, and
    // one too large is caught by the comparison of len.
    std::vector<uint8_t> data(static_cast<size_t>(im.header[9]));
    uLongf len = data.size();
    ASSERT_EQ(uncompress(data.data(), &len, &bytes[c.stub + 40], bytes.size() - c.stub - 40), Z_OK);
    ASSERT_EQ(len, data.size());
    uint32_t first_global;
    // The data starts with word 9, so the global at 1597 is found at byte 1588 * 4 = 6352.
    std::memcpy(&first_global, &data[(1597 - 9) * 4], 4);
    EXPECT_EQ(first_global, 0x12345678u);

    Image back;
    std::string err;
    ASSERT_TRUE(ornasm::parse_image_file(bytes, back, err)) << err;
    // Compares the whole memory, including the first nine words, which the compressed data does
    // not hold.
    EXPECT_EQ(back.mem, im.mem);
    EXPECT_EQ(back.header, im.header);
  }
}

TEST(AsmImage, TextsArePooledOnceAfterTheCode) {
  Image im = build(R"(
.global msg = "hello"
    push_const "hello"
    push_const "abc"
    push_const "hello"
    return
)");
  int32_t start = im.header[1];
  // The code opens with the two words of process_type, so the three pushes stand at start + 2, + 4
  // and + 6, each with its operand one word later, and return is at start + 8.
  int32_t hello = im.mem[start + 3], abc = im.mem[start + 5];
  EXPECT_EQ(im.mem[start + 7], hello);
  EXPECT_EQ(im.mem[1597], hello);
  EXPECT_NE(hello, abc);
  EXPECT_GT(hello, start + 8);  // after the code
  EXPECT_EQ(text_at(im, hello), "hello");
  EXPECT_EQ(text_at(im, abc), "abc");
  EXPECT_EQ(abc, hello + 2);  // "hello\0" takes two words
  // "abc" and its terminator fill exactly one word, which is the last of the image.
  EXPECT_EQ(static_cast<size_t>(abc + 1), im.mem.size());
}

TEST(AsmImage, StringVariablesCarryTheirCapacityHeader) {
  Image im = build(R"(
.string name[32] = "ornqx"
.string line
.global after = 1
    return
)");
  int32_t name = im.symbols.at("name");
  // The header word takes 1597, and the symbol points past it to the text itself.
  EXPECT_EQ(name, 1598);
  // The low part of the header holds the declared size less one.
  EXPECT_EQ(static_cast<uint32_t>(im.mem[name - 1]), 0xDAD00000u | 31);
  EXPECT_EQ(text_at(im, name), "ornqx");
  // 33 bytes of text and terminator take 9 words; the next header follows.
  int32_t line = im.symbols.at("line");
  EXPECT_EQ(line, name + 9 + 1);
  // By the same rule a string without a size has room for 255 characters. With the terminator that
  // is 256 bytes or 64 words, which is why the next global, having no header, sits at line + 64.
  EXPECT_EQ(static_cast<uint32_t>(im.mem[line - 1]), 0xDAD00000u | 254);
  EXPECT_EQ(im.symbols.at("after"), line + 64);
}

// Array elements and fields resolve to plain addresses: scroll starts at 23 with ten words per
// element, so scroll[9].y2 is 23 + 90 + 9 = 122.
TEST(AsmImage, ReservedGlobalsAndFieldsByName) {
  struct Case {
    const char* name;
    int32_t address;
  } cases[] = {{"mouse", 9},           {"mouse.x", 9},          {"mouse.y", 10},       {"mouse.right", 20},
               {"scroll", 23},         {"scroll[1].camera", 34}, {"scroll[9].y2", 122}, {"m7[2].focus", 142},
               {"m8[1].camera", 226},  {"video_modes[1].height", 1437}, {"timer[3]", 1532}, {"text_depth", 1539},
               {"fading", 1540},       {"shift_state", 1541},   {"ascii", 1542},       {"scan_code", 1543},
               {"restore_type", 1546}, {"dump_type", 1547},     {"fps", 1549},         {"argc", 1550},
               {"argv[2]", 1553},      {"setup.master", 206},   {"fileinfo.size", 1425}, {"file_unit_size", 1596}};
  for (const auto& c : cases) {
    // In a raw image nothing is placed before the first word, so the value of the name lands at
    // 1597.
    Image im = build(std::string(".raw\n.word ") + c.name + "\n");
    EXPECT_EQ(im.mem[1597], c.address) << c.name;
  }
}

TEST(AsmImage, SetGivesStartValuesToGlobals) {
  Image im = build(R"(
.global g[2]
.set restore_type = 1
.set mouse.graph = 5, 6
.set g[1] = "t"
    return
)");
  EXPECT_EQ(im.mem[1546], 1);
  EXPECT_EQ(im.mem[13], 5);
  // Further values in a list go to the words that follow, whatever field they belong to.
  EXPECT_EQ(im.mem[14], 6);
  EXPECT_EQ(text_at(im, im.mem[1598]), "t");
}

TEST(AsmImage, HeaderOverridesAndRawImages) {
  Image im = build(R"(
.header 8 = 5
.header 0 = 0x73
    return
)");
  EXPECT_EQ(im.header[8], 5);
  EXPECT_EQ(im.header[0], 0x73);
  // Header word 8 normally gives the image length, but overriding it does not cut the memory.
  EXPECT_GT(im.mem.size(), 1600u);  // the data itself is unchanged

  Image raw = build(R"(
.raw
.header 1 = start
.org 2000
start:
    push_const 1
    return
)");
  EXPECT_EQ(raw.header[1], 2000);
  EXPECT_EQ(raw.header[2], 0);
  EXPECT_EQ(raw.header[6], 0);
  // push_const takes two words and return one, so the image ends at 2000 + 3.
  EXPECT_EQ(raw.header[8], 2003);
  EXPECT_EQ(raw.mem.size(), 2003u);
  EXPECT_EQ(raw.mem[1597], 0);  // nothing added before .org
  // This is the opcode of push_const; its operand, also 1, is at 2001.
  EXPECT_EQ(raw.mem[2000], 1);
  EXPECT_EQ(raw.mem[2002], 27);
}

}  // namespace
