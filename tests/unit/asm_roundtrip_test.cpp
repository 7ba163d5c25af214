// ornasm -d: the disassembly assembles back to the very same image file.
#include <gtest/gtest.h>

#include "ornasm.h"

namespace {

// Assembles a source and packs it into the bytes of an image file. The second argument serves both
// as the source name in error messages and as the heading of a failure.
std::vector<uint8_t> file_of(const std::string& src, const char* what) {
  auto r = ornasm::assemble(src, what);
  std::string all;
  for (const auto& d : r.errors) all += d.text() + "\n";
  EXPECT_TRUE(r.ok()) << what << "\n" << all;
  return ornasm::image_file_bytes(r.image);
}

// The second source sets traps for the disassembler: mid + 1 points at the operand of push_const
// rather than at an instruction, and header word 9 claims 12 bytes although the data is far
// longer. All of this has to survive the trip unchanged.
const char* const sources[] = {
    // Processes, globals, texts, the structured layer.
    R"(
.flags trace
.max_processes 20
.global score = 10
.global table[] = 1, -2, 0x7FFFFFFF, -2147483648
.string name[16] = "ornqx"
.local energy = 5
    let score = score + 5
    write(0, 160, 100, 4, "score")
    let x = ship(10, 20)
    while energy > 0
        let energy -= 1
        if energy == 2
            break
        end
        frame 50
    end
    loop
        if key(1)
            exit(0)
        end
        frame
    end
.process ship(x, y)
    .private speed = 4
    .private buf[3] = 1, 2
    let scroll[speed].camera = id
    clone @copy
    return
@copy:
    frame
.end
.function twice(a)
    return a * 2
.end
)",
    // A hand-made image with words the decoder cannot take as code.
    R"(
.raw
.stub_selector 0x73
.header 0 = 0x80
.header 1 = start
.header 5 = -1
.header 9 = 12
.word 0x117, 1600
start:
    jump_false mid + 1
mid:
    push_const 5
    init_private 1, 2
    call_builtin 0x1A0
    call_builtin load_map
    case_range start
    .word 33, 5
    .word 0xDEADBEEF
    .zero 10
    .stringz "abc"
    jump start
)",
    // The large stub and an empty program.
    ".stub_selector 0x90\n",
    ".raw\n",
};

// The disassembler gets the image parsed from the file, not the one the assembler made, so its
// text can rest only on what a file carries. Comparing whole files then covers stub, header words
// and compressed data at once.
TEST(AsmRoundTrip, DisassemblyAssemblesToTheSameFile) {
  for (const char* src : sources) {
    std::vector<uint8_t> first = file_of(src, "first.s");
    ornasm::Image image;
    std::string err;
    ASSERT_TRUE(ornasm::parse_image_file(first, image, err)) << err;
    std::string text = ornasm::disassemble(image);
    std::vector<uint8_t> second = file_of(text, "disassembled.s");
    EXPECT_EQ(first, second) << "source:\n" << src << "\ndisassembly:\n" << text;
  }
}

TEST(AsmRoundTrip, CodeComesOutAsPlainInstructionsWithLabels) {
  auto r = ornasm::assemble("    loop\n        write(0, 1, 2, 3, \"hi\")\n        frame\n    end\n", "t.s");
  ASSERT_TRUE(r.ok());
  std::string text = ornasm::disassemble(r.image);
  int32_t start = r.image.header[1];
  // The loop begins after the two words of process_type. With no globals the code starts at 1597 +
  // 46 = 1643, which makes the label L1645.
  std::string top = std::string(1, 'L').append(std::to_string(start + 2));
  // The line ends are part of the search, so "frame" cannot be satisfied by frame_n. Only the
  // presence of these lines is checked, not their order.
  for (std::string line : std::vector<std::string>{"    process_type 1\n", top + ":\n", "    push_const4 0, 1, 2, 3\n",
                           "    call_builtin_drop write\n", "    frame\n", "    jump " + top + "\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

// Texts are stored in the code page and shown beside their pushes in UTF-8,
// as sources are written: the disassembly reads as the source did and
// assembles, without a warning, to the same file.
TEST(AsmRoundTrip, TextsAreShownInUtf8AndAssembleBack) {
  const char* const texts[] = {"café, naïve, Ångström", "┌──┐ │░▒▓│ └──┘ ╔═╗", "½ £ ¿ß? ñ ±", "plain"};
  for (const char* t : texts) {
    const std::string src = std::string("    write(0, 1, 2, 3, \"") + t + "\")\n    frame\n";
    std::vector<uint8_t> first = file_of(src, "first.s");
    ornasm::Image image;
    std::string err;
    ASSERT_TRUE(ornasm::parse_image_file(first, image, err)) << err;
    const std::string text = ornasm::disassemble(image);
    EXPECT_NE(text.find(std::string("; \"") + t + "\"\n"), std::string::npos) << t << "\nin:\n" << text;
    // Assembled directly instead of through file_of, which would drop the warnings.
    auto again = ornasm::assemble(text, "disassembled.s");
    ASSERT_TRUE(again.ok()) << t;
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(again.warnings.empty()) << t << ": " << again.warnings.front().text();
    EXPECT_EQ(ornasm::image_file_bytes(again.image), first) << t;
  }
}

TEST(AsmRoundTrip, DamagedFilesAreRefused) {
  std::vector<uint8_t> good = file_of("    return\n", "t.s");
  struct Case {
    // Number of leading bytes left in the file. With 620, only 18 of the 40 header bytes follow
    // the 602-byte stub; taking off the last three bytes leaves the header whole but the zlib
    // stream incomplete.
    size_t keep;
    const char* message;
  } cases[] = {{2, "too short"}, {620, "no header words"}, {good.size() - 3, "damaged or cut short"}};
  for (const auto& c : cases) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep));
    ornasm::Image image;
    std::string err;
    EXPECT_FALSE(ornasm::parse_image_file(cut, image, err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  std::vector<uint8_t> garbled = good;
  // 602 + 40 is where the compressed data begins. Stub and header stay intact, so the refusal has
  // to come from unpacking; its wording is left open.
  for (size_t i = 642; i < garbled.size(); ++i) garbled[i] ^= 0x5A;
  ornasm::Image image;
  std::string err;
  EXPECT_FALSE(ornasm::parse_image_file(garbled, image, err));
}

}  // namespace
