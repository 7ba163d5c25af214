// ornasm: sources are UTF-8 and texts are stored in code page 437, with a
// warning (file:line:column) for what the code page cannot hold; every
// program knows the key codes and the other named numbers; a run lists all
// its errors, up to a cap.
#include <gtest/gtest.h>

#include <cstring>

#include "ornasm.h"

namespace {

bool no_includes(const std::string&, std::string&) { return false; }

// The bytes of the zero-terminated text at word address `at`.
std::string text_at(const ornasm::Image& im, int32_t at) {
  std::string out;
  for (size_t byte = 0;; ++byte) {
    const size_t w = static_cast<size_t>(at) + byte / 4;
    if (w >= im.mem.size()) break;
    char c = static_cast<char>(static_cast<uint32_t>(im.mem[w]) >> (8 * (byte % 4)));
    if (!c) break;
    out.push_back(c);
  }
  return out;
}

TEST(AsmTexts, Utf8CharactersBecomeCodePageBytes) {
  struct Case {
    const char* literal;  // a character literal, UTF-8
    int byte;
  } cases[] = {
      {"'A'", 'A'},      {"'\xC3\xA9'", 0x82} /* é */, {"'\xC3\x87'", 0x80} /* Ç */,
      {"'\xC3\xB1'", 0xA4} /* ñ */, {"'\xC3\x9F'", 0xE1} /* ß */, {"'\xE2\x96\x88'", 0xDB} /* █ */,
      {"'\xE2\x98\xBA'", 0x01} /* ☺ */, {"'\xC2\xA3'", 0x9C} /* £ */, {"'\\xE9'", 0xE9} /* escapes stay bytes */,
  };
  for (const auto& c : cases) {
    auto r = ornasm::assemble(std::string(".global v = ") + c.literal + "\n", "t.s", no_includes);
    ASSERT_TRUE(r.ok()) << c.literal;
    EXPECT_TRUE(r.warnings.empty()) << c.literal;
    EXPECT_EQ(r.image.mem[static_cast<size_t>(r.image.symbols.at("v"))], c.byte) << c.literal;
  }
  auto r = ornasm::assemble(".string s[16] = \"Caf\xC3\xA9 \xC2\xBD\"\n", "t.s", no_includes);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(text_at(r.image, r.image.symbols.at("s")), "Caf\x82 \xAB");
}

TEST(AsmTexts, WhatTheCodePageLacksIsWarnedWithItsColumn) {
  // Line 2: the euro sign is character 18 (the é before it counts as one).
  auto r = ornasm::assemble(".global a = 1\n.string s[9] = \"\xC3\xA9\xE2\x82\xAC!\" ; \xE2\x82\xAC in a comment\n",
                            "dir/t.s", no_includes);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].text(),
            "dir/t.s:2:18: warning: '\xE2\x82\xAC' (U+20AC) has no place in code page 437: stored as '?'");
  EXPECT_EQ(text_at(r.image, r.image.symbols.at("s")), "\x82?!");

  // Bytes that are no UTF-8 (a source saved in the code page) are kept.
  r = ornasm::assemble(".string s[9] = \"a\x82z\"\n", "t.s", no_includes);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].text().find("t.s:1:18: warning: bytes that are not UTF-8"), std::string::npos);
  EXPECT_EQ(text_at(r.image, r.image.symbols.at("s")), "a\x82z");
}

TEST(AsmNames, KeyCodesAndNamedNumbers) {
  struct Case {
    const char* name;
    int value;
  } cases[] = {
      {"_esc", 1},    {"_1", 2},       {"_0", 11},     {"_backspace", 14}, {"_q", 16},      {"_enter", 28},
      {"_control", 29}, {"_a", 30},    {"_l", 38},     {"_left_shift", 42}, {"_z", 44},     {"_m", 50},
      {"_period", 52}, {"_right_shift", 54}, {"_alt", 56}, {"_space", 57}, {"_caps_lock", 58}, {"_f1", 59},
      {"_f10", 68},   {"_home", 71},   {"_up", 72},    {"_page_up", 73},  {"_left", 75},   {"_right", 77},
      {"_end", 79},   {"_down", 80},   {"_page_down", 81}, {"_insert", 82}, {"_delete", 83}, {"_f11", 87},
      {"_f12", 88},   {"_s_kill", 0},  {"_s_sleep", 2}, {"_s_freeze_tree", 103}, {"_c_m8", 3},
      {"_status_alive", 2}, {"_mirror_y", 2}, {"_translucent", 4}, {"_alt_bit", 8}, {"_true", 1},
  };
  for (const auto& c : cases) {
    auto r = ornasm::assemble(std::string(".global v = ") + c.name + "\n", "t.s", no_includes);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(r.image.mem[static_cast<size_t>(r.image.symbols.at("v"))], c.value) << c.name;
  }
  // In code, as the guide writes it; a condition may start with a parenthesis.
  auto r = ornasm::assemble(
      "    if key(_space)\n        frame\n    end\n"
      "    while (shift_state & _alt_bit) != 0\n        signal(id, _s_freeze)\n    end\n",
      "t.s", no_includes);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].text());
  // A program's own declaration of such a name keeps its own value.
  r = ornasm::assemble(".const _left = 5\n.global v = _left\n", "t.s", no_includes);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.image.mem[static_cast<size_t>(r.image.symbols.at("v"))], 5);
}

TEST(AsmErrorsListed, EveryErrorUpToTheCap) {
  std::string source;
  for (int k = 0; k < 5; k++) source += "    frobnicate\n    push_const\n";
  auto r = ornasm::assemble(source, "t.s", no_includes);
  ASSERT_EQ(r.errors.size(), 10u);
  for (size_t k = 0; k < 10; k++) EXPECT_EQ(r.errors[k].line, static_cast<int>(k) + 1);

  std::string many;
  for (size_t k = 0; k < ornasm::kMostErrorsListed + 50; k++) many += "    frobnicate\n";
  r = ornasm::assemble(many, "t.s", no_includes);
  ASSERT_EQ(r.errors.size(), ornasm::kMostErrorsListed + 1);
  EXPECT_EQ(r.errors.back().message, "too many errors; the rest are not listed");
}

}  // namespace
