// ornasm: the start code of processes and functions, type codes, the main program.
#include <gtest/gtest.h>

#include "ornasm.h"
#include "tables.h"

namespace {

ornasm::Image build(const std::string& src) {
  auto r = ornasm::assemble(src, "test.s");
  std::string all;
  for (const auto& d : r.errors) all += d.text() + "\n";
  EXPECT_TRUE(r.ok()) << all;
  return r.image;
}

// "mnemonic op, op" for `count` instructions from `at`; init_private shows its data.
std::vector<std::string> listing(const ornasm::Image& im, int32_t at, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count && at < static_cast<int32_t>(im.mem.size()); ++i) {
    const ornasm::OpInfo* op = ornasm::find_op(im.mem[at]);
    if (!op) {
      out.push_back("word " + std::to_string(im.mem[at++]));
      continue;
    }
    std::string s(op->name);
    int n = op->operands;
    if (op->code == ornasm::opc::init_private) n = im.mem[at + 1] - at - 1;
    for (int k = 1; k <= n; ++k) s += (k == 1 ? " " : ", ") + std::to_string(im.mem[at + k]);
    out.push_back(s);
    at += 1 + n;
  }
  return out;
}

using V = std::vector<std::string>;

TEST(AsmProcess, StartCodeBindsParametersAndInitialisesPrivates) {
  auto im = build(R"(
.global score
.string name[8]
.local energy
    return
.process ship(x, energy, score, name, count, mouse.y)
    .private speed = 4
    .private buf[2] = 7
    .private last
    frame
.end
)");
  int32_t e = im.symbols.at("ship");
  // Public part: 46 slots + energy, so privates start at 47; the implicit
  // parameter private `count` comes first, then speed, buf, last.
  EXPECT_EQ(im.symbols.at("ship.count"), 47);
  EXPECT_EQ(im.symbols.at("ship.speed"), 48);
  EXPECT_EQ(im.symbols.at("ship.last"), 51);
  int32_t init_at = e + 2 + 2 + 2 + 2 + 3 + 3 + 2 + 3 + 2;
  EXPECT_EQ(listing(im, e, 13),
            (V{"process_type 2", "param_count 6", "param_to_local 26", "param_to_local 46",
               "push_const 1597", "param_to_address", "push_const 1599", "string_param",
               "param_to_local 47", "push_const 10", "param_to_address", "skip_private 1",
               "init_private " + std::to_string(init_at + 6) + ", 4, 7, 0, 0"}));
  EXPECT_EQ(listing(im, init_at + 6, 2), (V{"frame", "return"}));
  EXPECT_EQ(im.header[5], 5);
}

TEST(AsmProcess, FunctionsCarryTheMarkerWord) {
  auto im = build(R"(
    return
.function add(a, b)
    return a + b
.end
.process plain()
.end
)");
  int32_t f = im.symbols.at("add"), p = im.symbols.at("plain");
  EXPECT_EQ(im.mem[f + 2], 0);
  EXPECT_EQ(listing(im, f, 8), (V{"process_type 2", "nop", "param_count 2", "param_to_local 46",
                                  "param_to_local 47", "load_local 46", "load_local 47", "add_values"}));
  EXPECT_NE(im.mem[p + 2], 0);
  EXPECT_EQ(listing(im, p, 2), (V{"process_type 3", "param_count 0"}));
}

TEST(AsmProcess, TypeCodesAutomaticOrGiven) {
  auto im = build(R"(
.main_type 5
    push_const b.type
    push_const c.type
.process a() type 1
.end
.process b()
.end
.process c()
.end
)");
  EXPECT_EQ(im.mem[im.header[1] + 1], 5);
  EXPECT_EQ(im.symbols.at("a.type"), 1);
  EXPECT_EQ(im.symbols.at("b.type"), 2);
  EXPECT_EQ(im.symbols.at("c.type"), 3);
  EXPECT_EQ(im.mem[im.header[1] + 3], 2);
  EXPECT_EQ(im.mem[im.header[1] + 5], 3);
}

TEST(AsmProcess, MainProgramStartAndEnd) {
  const int32_t start = 1597 + 46;  // right after the template
  // Top-level code from all over the file, in order; a return is added.
  auto a = build("    push_const 1\n.process p()\n.end\n    pop\n");
  EXPECT_EQ(a.header[1], start);
  EXPECT_EQ(listing(a, start, 4), (V{"process_type 1", "push_const 1", "pop", "return"}));
  // No return after a jump back...
  auto b = build("l:\n    frame\n    jump l\n");
  EXPECT_EQ(listing(b, start, 3), (V{"process_type 1", "frame", "jump " + std::to_string(start + 2)}));
  EXPECT_EQ(b.mem.size(), static_cast<size_t>(start + 5));
  // ...but one when a label points past the end.
  auto c = build("    jump l\nl:\n");
  EXPECT_EQ(listing(c, start, 3), (V{"process_type 1", "jump " + std::to_string(start + 4), "return"}));
  // The main program's own privates.
  auto d = build(".private n = 3\n    return\n");
  EXPECT_EQ(listing(d, start, 3), (V{"process_type 1", "init_private " + std::to_string(start + 5) + ", 3", "return"}));
  EXPECT_EQ(d.symbols.at("main.n"), 46);
}

}  // namespace
