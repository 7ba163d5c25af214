// String built-ins: destinations and their capacity, strdel's edits, the
// reading built-ins, case conversion and itoa's temporary buffers.
#include "data_fixture.h"

namespace ornqx::test {
namespace {

// Runs the string built-ins through the dispatcher on texts laid out by hand in the player's
// memory. A string variable has a header word just before its text that gives its capacity, and
// the writing built-ins depend on it: error 164 means the destination is no variable, 140 that the
// result does not fit. Reading built-ins also take constants and plain character codes. Addresses
// count words, so the text at address a starts at byte 4 * a. Several tests reuse an address, so a
// later step may depend on what an earlier one left there.
enum : int {
  k_char = 83, k_strcpy = 101, k_strcat = 102, k_strlen = 103, k_strcmp = 104, k_strchr = 105,
  k_strstr = 106, k_strset = 107, k_strupr = 108, k_strlwr = 109, k_strdel = 110, k_itoa = 154,
};

using DataStrings = DataBuiltins;

TEST_F(DataStrings, WritesNeedAStringVariable) {
  const int32_t plain = constant(3000, "abc");
  const int32_t beyond = static_cast<int32_t>(kCapacity) + 1032 + 10;  // past the string addresses
  // In order: a constant without a header, a character code, zero, a negative address and one past
  // the end.
  const int32_t not_variables[] = {plain, 65, 0, -7, beyond};
  for (int32_t d : not_variables) {
    EXPECT_EQ(run(k_strcpy, {d, 'x'}).error, 164) << d;
    EXPECT_EQ(run(k_strcat, {d, 'x'}).error, 164) << d;
    EXPECT_EQ(run(k_strset, {d, 'x'}).error, 164) << d;
    EXPECT_EQ(run(k_strdel, {d, 1, 0}).error, 164) << d;
  }
  // Ignored, the destination is left as it was and is the result.
  ignore(164);
  EXPECT_EQ(call(k_strcpy, {plain, constant(3100, "zzzz")}), plain);
  EXPECT_EQ(text(plain), "abc");
}

TEST_F(DataStrings, CapacityBoundsEveryWrite) {
  const int32_t ten = constant(3000, "0123456789");
  // Capacity leaves out the closing zero byte: ten characters fail in a variable of 9 and fit in
  // one of 10.
  EXPECT_EQ(run(k_strcpy, {string_var(2000, 9, "old"), ten}).error, 140);
  EXPECT_EQ(call(k_strcpy, {string_var(2100, 10, "old"), ten}), 2100);
  EXPECT_EQ(text(2100), "0123456789");
  EXPECT_EQ(call(k_strcat, {string_var(2200, 6, "abc"), constant(3100, "def")}), 2200);
  EXPECT_EQ(text(2200), "abcdef");
  // The append above left 2200 full at 6 characters, so a single one more is refused.
  EXPECT_EQ(run(k_strcat, {2200, 'g'}).error, 140);

  ignore(140);
  EXPECT_EQ(call(k_strcat, {2200, 'g'}), 2200);
  EXPECT_EQ(text(2200), "abcdef");
  // A text that does not fit is dropped whole, not cut: three digits would have fitted, yet "xy"
  // stays.
  EXPECT_EQ(call(k_strcpy, {string_var(2300, 3, "xy"), ten}), 2300);
  EXPECT_EQ(text(2300), "xy");

  // The temporary strings carry the header of a 1027-character variable.
  const int32_t temp = p.vm.temp_string(2);
  const std::string long_text(1027, 'q');
  constant(4000, long_text);
  EXPECT_EQ(call(k_strcpy, {temp, 4000}), temp);
  EXPECT_EQ(text(temp).size(), 1027u);
  // Error 140 must end the player again, or run() below would report no error.
  p.errors.ignored_count = 0;
  EXPECT_EQ(run(k_strcat, {temp, 'q'}).error, 140);
}

TEST_F(DataStrings, CopiesCharactersAndOverlappingTexts) {
  EXPECT_EQ(call(k_strcpy, {string_var(2000, 20, "long text"), 'Z'}), 2000);
  EXPECT_EQ(text(2000), "Z");
  string_var(2100, 20, "abcdefgh");
  call(k_strcpy, {2100, 2101});  // the text from its fifth byte on, over itself
  EXPECT_EQ(text(2100), "efgh");
  // Source and destination are the same text, so the first byte appended lands on the source's
  // closing zero. The length has to be known before copying, because a copy that looked for that
  // zero would run on.
  call(k_strcat, {2100, 2100});
  EXPECT_EQ(text(2100), "efghefgh");
  call(k_strcat, {2100, 0});  // character 0 is the empty string
  EXPECT_EQ(text(2100), "efghefgh");
}

TEST_F(DataStrings, StrsetFillsTheWholeCapacity) {
  string_var(2000, 6, "ab");
  // Six characters and the closing zero fill 7 of the 8 bytes in words 2000 and 2001, so a change
  // here would show a write past the variable.
  p.vm.mem[2002] = 0x5a5a5a5a;  // the word after the variable's 7 bytes
  // Only the first character of "xyz" is used, and the count comes from the header, not from the
  // current text "ab".
  EXPECT_EQ(call(k_strset, {2000, constant(3000, "xyz")}), 2000);
  EXPECT_EQ(text(2000), "xxxxxx");
  EXPECT_EQ(p.vm.mem[2002], 0x5a5a5a5a);
  call(k_strset, {2000, '-'});
  EXPECT_EQ(text(2000), "------");
}

TEST_F(DataStrings, StrdelEditsBothEnds) {
  // b edits the front and e the back: a positive count removes characters, a negative one adds
  // spaces.
  struct Case {
    const char* before;
    int32_t b, e;
    const char* after;  // nullptr: error 140
  };
  // The final length is the old length - b - e and must lie between 0 and the capacity of 8. For
  // "abc" with 3 and 3 it is -3, hence error 140.
  const Case cases[] = {
      {"ab", -2, 0, "  ab"}, {"abc", 1, 1, "b"},     {"abc", 3, 3, nullptr}, {"abc", 0, -2, "abc  "},
      {"abc", 0, 0, "abc"},  {"abcdef", 2, 1, "cde"}, {"abc", 5, -3, " "},    {"abc", -3, 5, " "},
      {"", -2, -1, "   "},   {"abc", 3, 0, ""},       {"abc", 0, 4, nullptr},  {"abcdef", -1, 4, " ab"},
  };
  for (const Case& c : cases) {
    // strdel edits in place, so the variable is laid out afresh for each case.
    string_var(2000, 8, c.before);
    auto o = run(k_strdel, {2000, c.b, c.e});
    if (!c.after) {
      EXPECT_EQ(o.error, 140) << c.before << " " << c.b << " " << c.e;
      continue;
    }
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.result, 2000);
    EXPECT_EQ(text(2000), c.after) << c.before << " " << c.b << " " << c.e;
  }
  // A text that is wider than the variable midway (three spaces before
  // "abc") but fits at the end is written without passing the variable.
  string_var(2100, 3, "abc");
  p.vm.mem[2101] = 0x5a5a5a5a;
  EXPECT_EQ(call(k_strdel, {2100, -3, 3}), 2100);
  EXPECT_EQ(text(2100), "   ");
  EXPECT_EQ(p.vm.mem[2101], 0x5a5a5a5a);
  EXPECT_EQ(run(k_strdel, {2100, -4, 0}).error, 140);
  // In 32 bits the new length 3 + 2^31 + 2^31 would wrap back to 3, which fits the capacity
  // exactly, so the sum needs a wider type.
  EXPECT_EQ(run(k_strdel, {2100, INT32_MIN, INT32_MIN}).error, 140);
}

// The edits applied one after the other on a host string, for comparison.
std::string strdel_model(std::string s, int b, int e) {
  auto start = [&](int n) { s = n < 0 ? std::string(-n, ' ') + s : n >= static_cast<int>(s.size()) ? "" : s.substr(n); };
  auto end = [&](int n) { s = n < 0 ? s + std::string(-n, ' ') : n >= static_cast<int>(s.size()) ? "" : s.substr(0, s.size() - n); };
  // The smaller count goes first, so spaces are added before anything is removed. For "abc" with b
  // = 5 and e = -3, the end becomes "abc" plus three spaces, and taking 5 off the front leaves one
  // space; the other order would leave three.
  if (b < e) start(b), end(e);
  else end(e), start(b);
  return s;
}

TEST_F(DataStrings, StrdelMatchesStepByStepEditing) {
  const char* texts[] = {"", "a", "abc", "abcdef"};
  for (const char* t : texts)
    for (int b = -4; b <= 7; ++b)
      for (int e = -4; e <= 7; ++e) {
        const int64_t len = static_cast<int64_t>(std::strlen(t)) - b - e;
        // These combinations end in error 140, which call() would report as a failure.
        if (len < 0 || len > 8) continue;
        string_var(2000, 8, t);
        ASSERT_EQ(call(k_strdel, {2000, b, e}), 2000);
        EXPECT_EQ(text(2000), strdel_model(t, b, e)) << '"' << t << "\" " << b << " " << e;
      }
}

TEST_F(DataStrings, ReadingBuiltins) {
  const int32_t hello = constant(3000, "hello"), a = constant(3010, "A"), empty = constant(3020, "");
  const int32_t high = constant(3030, "\x82"), abd = constant(3040, "abd"), abc = constant(3050, "abc");
  struct Case {
    int number;
    int32_t x, y;
    int32_t result;
  };
  // strchr looks for any character of its second text: in "hello", "ol" matches at 2 because an l
  // comes before the o. strstr needs the whole text. "\x82" sorts after "abc" only when bytes
  // compare as unsigned.
  const Case cases[] = {
      {k_strlen, hello, 0, 5},   {k_strlen, 65, 0, 1},      {k_strlen, empty, 0, 0},
      {k_strcmp, 65, a, 0},      {k_strcmp, abc, abd, -1},  {k_strcmp, abd, abc, 1},
      {k_strcmp, high, abc, 1},  {k_strcmp, abc, 'a', 1},   {k_strcmp, empty, 0, 0},
      {k_strchr, hello, constant(3060, "ol"), 2}, {k_strchr, hello, 'o', 4},
      {k_strchr, hello, constant(3070, "xyz"), -1}, {k_strchr, 'h', 'h', 0},
      {k_strstr, hello, constant(3080, "ll"), 2}, {k_strstr, hello, 'h', 0},
      {k_strstr, hello, constant(3090, "lx"), -1}, {k_strstr, hello, empty, 0},
      {k_char, a, 0, 65},        {k_char, empty, 0, 0},     {k_char, 66, 0, 66},
  };
  for (const Case& c : cases) {
    // strlen and char take one argument; a spare one would stay on the stack and fail the
    // fixture's check for a single result.
    const int32_t got = c.number == k_strlen || c.number == k_char ? call(c.number, {c.x}) : call(c.number, {c.x, c.y});
    EXPECT_EQ(got, c.result) << "built-in " << c.number << " (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(DataStrings, CaseConversion) {
  const int32_t s = constant(3000, "ab\x82\x83\xa0 z9");
  EXPECT_EQ(call(k_strupr, {s}), s);
  // The literal is split because the hex escape would otherwise take the following A's as more
  // digits. Upper case maps 0x83 and 0xA0 to a plain A, and strlwr below does not turn such bytes
  // back.
  EXPECT_EQ(text(s), "AB\x82" "AA Z9");
  constant(3000, "MiXeD \x83\x98");
  EXPECT_EQ(call(k_strlwr, {s}), s);
  EXPECT_EQ(text(s), "mixed \x83\x98");
  const std::pair<int32_t, int32_t> upper[] = {{'a', 'A'}, {'A', 'A'}, {0x83, 'A'}, {0x98, 'Y'}, {0x82, 0x82}, {'1', '1'}};
  for (auto [c, u] : upper) EXPECT_EQ(call(k_strupr, {c}), u) << c;
  EXPECT_EQ(call(k_strlwr, {'Q'}), 'q');
  EXPECT_EQ(call(k_strlwr, {0x8F}), 0x8F);
}

TEST_F(DataStrings, ItoaRotatesTheFourTemporaries) {
  int32_t buffers[5];
  const int32_t numbers[5] = {0, -2147483647 - 1, 123, 2147483647, -5};
  const char* texts[5] = {"0", "-2147483648", "123", "2147483647", "-5"};
  for (int k = 0; k < 5; ++k) {
    buffers[k] = call(k_itoa, {numbers[k]});
    // Each text is read at once because the fifth call overwrites the first buffer.
    EXPECT_EQ(text(buffers[k]), texts[k]);
  }
  for (int k = 0; k < 4; ++k)
    for (int j = k + 1; j < 4; ++j) EXPECT_NE(buffers[k], buffers[j]);
  // A result therefore lasts for three more calls; buffers[1] still holds its 11 characters here.
  EXPECT_EQ(buffers[4], buffers[0]);
  // A temporary is a string address, so a built-in reads it as a string.
  EXPECT_EQ(call(k_strlen, {buffers[1]}), 11);
}

}  // namespace
}  // namespace ornqx::test
