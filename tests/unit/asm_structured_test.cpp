// ornasm: what the structured layer expands to.
#include <gtest/gtest.h>

#include <sstream>

#include "ornasm.h"
#include "tables.h"

namespace {

// The main program's code after its process_type, up to the added return,
// one instruction per line; jump targets relative to the start of the code (@N),
// pooled texts in quotes.
std::string expand(const std::string& body) {
  std::string src = R"(
.global g = 1
.global arr[4]
.string s[16]
.private i, j
)" + body + "\n    return\n.process ship(x, y)\n.end\n";
  auto r = ornasm::assemble(src, "test.s");
  std::string errors;
  for (const auto& d : r.errors) errors += d.text() + "\n";
  if (!r.ok()) return "ERROR " + errors;
  const auto& m = r.image.mem;
  int32_t base = r.image.header[1] + 2 + 4;  // after process_type and init_private
  int32_t end = r.image.symbols.at("ship") - 1;  // the final return
  std::ostringstream out;
  for (int32_t a = base; a < end;) {
    const ornasm::OpInfo* op = ornasm::find_op(m[a]);
    out << op->name;
    for (int k = 1; k <= op->operands; ++k) {
      int32_t v = m[a + k];
      bool target = op->code == ornasm::opc::jump || op->code == ornasm::opc::jump_false;
      out << (k == 1 ? " " : ", ");
      if (target) out << '@' << v - base;
      else if (v == r.image.symbols.at("ship")) out << "ship";
      else if (v > end && v < static_cast<int32_t>(m.size())) out << '"' << reinterpret_cast<const char*>(&m[v]) << '"';
      else out << v;
    }
    out << "\n";
    a += 1 + op->operands;
  }
  return out.str();
}

TEST(AsmStructured, Expansions) {
  // Slots: i = 46, j = 47, x = 26; globals: g = 1597, arr = 1598, s = 1603 (text).
  struct Case {
    const char* source;
    const char* code;
  } cases[] = {
      {"let i = 5", "local_address 46\nstore_const_pop 5\n"},
      {"let g = g + 2 * 3", "push_const 1597\nload_global 1597\nadd_const 6\nstore_pop\n"},
      {"x = -i", "local_address 26\nload_local 46\nneg\nstore_pop\n"},
      {"let i += j", "local_address 46\nload_local 47\nadd_assign\npop\n"},
      {"let arr[i] = arr[2] - 1",
       "push_const 1598\nload_local 46\nadd_values\nload_global 1600\nsubtract_const 1\nstore_pop\n"},
      {"let j = arr[i + 1] % 3",
       "local_address 47\npush_const 1598\nload_local 46\nadd_const 1\nload_indexed\npush_const 3\nrem\nstore_pop\n"},
      {"let mouse.x = scroll[i].x1",
       "push_const2 9, 23\nload_local 46\nadd_scaled 10\nload_field 6\nstore_pop\n"},
      {"let i = (j < 3) && (g != 0)",
       "local_address 46\nload_local 47\npush_const 3\ncmp_lt\npush_const 0\ncmp_ne\nload_global 1597\npush_const 0\n"
       "cmp_ne\npush_const 0\ncmp_ne\nbit_and\nstore_pop\n"},
      // Locals of another process, through its id.
      {"let i.x = arr[j].graph", "load_local 46\nadd_const 26\npush_const 1598\nload_local 47\nload_indexed\nload_field 29\nstore_pop\n"},
      {"let i = &arr[1]", "local_address 46\nstore_const_pop 1599\n"},
      {"let i = rand(1, 6)", "local_address 46\npush_const2 1, 6\ncall_builtin 21\nstore_pop\n"},
      {"write(0, 160, 100, 4, s)", "push_const4 0, 160, 100, 4\npush_const 1603\ncall_builtin_drop 16\n"},
      {"call load_map(\"a.map\")", "push_const \"a.map\"\ncall_builtin_drop 73\n"},
      {"let i = ship(1, j)", "local_address 46\npush_const 1\nload_local 47\ncall_process ship\nstore_pop\n"},
      {"ship(2, 3)", "push_const2 2, 3\ncall_process ship\npop\n"},
      {"let s = \"hi\"", "push_const2 1603, \"hi\"\nstring_assign\npop\n"},
      {"if s == \"hi\"\nend", "push_const2 1603, \"hi\"\nstring_eq\njump_false @6\n"},
      // Two constant texts are still compared by their bytes, not their addresses.
      {"let i = \"b\" > \"a\"", "local_address 46\npush_const2 \"b\", \"a\"\nstring_gt\nstore_pop\n"},
      {"if i\n  frame\nelse\n  let j = 1\nend",
       "load_local 46\njump_false @7\nframe\njump @11\nlocal_address 47\nstore_const_pop 1\n"},
      {"if i == 1\nelif i == 2\n  frame\nend",
       "load_local 46\npush_const 1\ncmp_eq\njump_false @9\njump @17\nload_local 46\npush_const 2\ncmp_eq\n"
       "jump_false @17\nframe\n"},
      // A comparison is tested at the bottom of the loop, the opposite way round.
      {"while i < 10\n  let i += 1\n  if j\n    break\n  end\n  continue\nend",
       "jump @16\nlocal_address 46\npush_const 1\nadd_assign\npop\nload_local 47\njump_false @14\njump @23\n"
       "jump @16\nload_local 46\npush_const 10\ncmp_ge\njump_false @2\n"},
      {"while j\n  frame\nend", "load_local 47\njump_false @7\nframe\njump @0\n"},
      {"while s != \"hi\"\n  frame\nend", "push_const2 1603, \"hi\"\nstring_ne\njump_false @9\nframe\njump @0\n"},
      {"loop\n  frame 50\nend", "push_const 50\nframe_n\njump @0\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.source), c.code) << c.source;
}

}  // namespace
