// ornasm: every fault in the source is reported with its file and line, and
// no image comes out.
#include <gtest/gtest.h>

#include "ornasm.h"

namespace {

// Feeds small faulty sources to ornasm::assemble as strings and checks the errors that come back.
// The first test runs a table of single faults behind a common prelude and looks at the first
// error of each; the second expects the complete list from a main file and the file it includes.
// Included files come from a callback, so nothing is read from disk.
TEST(AsmErrors, NameFileLineAndFault) {
  const std::string prelude = ".global table[3]\n.process ship(x, y)\n.end\n";  // lines 1-3
  struct Case {
    const char* source;  // starts at line 4
    int line;
    // Only a part of the message, since it is looked up with find.
    const char* message;
  } cases[] = {
      {"    pushconst 1", 4, "unknown instruction 'pushconst'"},
      {"    jump nowhere", 4, "undefined name 'nowhere'"},
      {"    call_builtin_drop load_everything", 4, "unknown built-in 'load_everything'"},
      {"    let x = table.foo", 4, "'foo' is not a local of every process"},
      {"\n    write(1, 2)", 5, "built-in 'write' takes 5 arguments, got 2"},
      {"    let x = rand(1)", 4, "built-in 'rand' takes 2 arguments, got 1"},
      {"    let x = ship(1)", 4, "process 'ship' takes 2 arguments, got 1"},
      {"    let x = foo(1)", 4, "'foo' is neither a built-in nor a process"},
      {"    push_const 0x100000000", 4, "out of range of a 32-bit word"},
      {"    push_const -2147483649", 4, "out of range of a 32-bit word"},
      {"    push_const 1, 2", 4, "'push_const' takes 1 operand, got 2"},
      {"    return 1 +", 4, "expected a value but found end of line"},
      {"    push_const table[3]", 4, "index 3 out of range 0 to 2 for 'table'"},
      {"    push_const mouse.w", 4, "'mouse' has no field 'w'"},
      {".global table", 4, "'table' is already defined (at test.s:1)"},
      {".global x", 4, "'x' is already defined (a name the runtime reserves)"},
      {".string s[4] = \"toolong\"", 4, "does not fit 's' (capacity 4)"},
      {"\n\nif 1\n    frame", 6, "if without end"},
      {"end", 4, "end without if, while or loop"},
      {"break", 4, "break outside while or loop"},
      {"else", 4, "else without if"},
      {".process p(a)", 4, "process 'p' has no .end"},
      {".end", 4, ".end without .process or .function"},
      {".header 12 = 0", 4, "header word 12 out of range 0 to 9"},
      {".max_processes -1", 4, "max_processes -1 out of range"},
      {".stub_selector 256", 4, "stub selector 256 out of range"},
      {"    push_const 'A", 4, "character literal needs a closing '"},
      {".include \"missing.s\"", 4, "cannot read included file \"missing.s\""},
      {".frobnicate", 4, "unknown directive '.frobnicate'"},
      {".const A = B\n.const B = A\n    push_const A", 6, "constant 'A' is defined by itself"},
      {".global n[k]", 4, "undefined name 'k'"},
      {".local l = 1\n.process q(l)\n    .private l\n.end", 6, "'l' is already defined"},
      {".set 1600 = 1", 4, "outside the globals"},
      {"    x = 1 / 0", 4, "division by zero"},
  };
  for (const auto& c : cases) {
    // The callback refuses every path, which is what the missing include case relies on.
    auto r = ornasm::assemble(prelude + c.source + "\n", "test.s", [](const std::string&, std::string&) { return false; });
    // ASSERT ends the test here, so front() is not called on an empty list.
    ASSERT_FALSE(r.ok()) << c.source;
    const auto& d = r.errors.front();
    EXPECT_EQ(d.file, "test.s") << c.source;
    EXPECT_EQ(d.line, c.line) << c.source;
    EXPECT_NE(d.message.find(c.message), std::string::npos) << c.source << "\n  got: " << d.message;
    EXPECT_TRUE(r.image.mem.empty()) << c.source;
  }
}

TEST(AsmErrors, AllFaultsAreListedWithTheirOwnFile) {
  auto reader = [](const std::string& path, std::string& out) {
    // The main file asks for "part.s", so a match shows that the path is taken relative to the
    // including file's directory.
    if (path != "dir/part.s") return false;
    out = "    nop\n    push_const 1, 2\n";
    return true;
  };
  auto r = ornasm::assemble("    push_const\n.include \"part.s\"\n    jump nowhere\n", "dir/main.s", reader);
  // Three errors mean assembly went on after the first one. They are expected in reading order,
  // with the included file's error between the two of the main file.
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0].text(), "dir/main.s:1: error: 'push_const' takes 1 operand, got 0");
  EXPECT_EQ(r.errors[1].text(), "dir/part.s:2: error: 'push_const' takes 1 operand, got 2");
  EXPECT_EQ(r.errors[2].text(), "dir/main.s:3: error: undefined name 'nowhere'");
}

}  // namespace
