// `sort`: the three key types in both orders, the shuffle, and the ranges
// it refuses.
#include <algorithm>
#include <vector>

#include "data_fixture.h"

namespace ornqx::test {
namespace {

enum : int { k_sort = 112, k_rand_seed = 60, k_rand = 21 };

class DataSort : public DataBuiltins {
 protected:
  static constexpr int32_t kTable = 5000;
  // Records of `size` words: word 0 is the record number, so a record that
  // moves is seen moving whole.
  void fill(int32_t size, const std::vector<std::vector<int32_t>>& records) {
    for (size_t r = 0; r < records.size(); ++r)
      for (size_t w = 0; w < records[r].size(); ++w) p.vm.mem[kTable + r * size + w] = records[r][w];
  }
  std::vector<int32_t> column(int32_t size, int32_t count, int32_t w) const {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < count; ++r) out.push_back(p.vm.mem[kTable + r * size + w]);
    return out;
  }
};

using V = std::vector<int32_t>;

TEST_F(DataSort, IntegerKeysAsSignedWords) {
  fill(3, {{0, 7, 70}, {1, -5, -50}, {2, 300, 3000}, {3, 7, 71}, {4, INT32_MIN, 1}});
  EXPECT_EQ(call(k_sort, {kTable, 3, 5, 1, 0, 0}), kTable);
  EXPECT_EQ(column(3, 5, 0), (V{4, 1, 0, 3, 2}));  // equal keys keep their order
  EXPECT_EQ(column(3, 5, 2), (V{1, -50, 70, 71, 3000}));
  call(k_sort, {kTable, 3, 5, 1, 0, 1});
  EXPECT_EQ(column(3, 5, 0), (V{2, 0, 3, 1, 4}));
}

TEST_F(DataSort, StringKeysInsideTheRecordsAndPointedTo) {
  // Type 1: the key is text stored in the record from word 1 on.
  const char* names[] = {"pear", "apple", "fig", "applesau", "\x90x"};
  for (int r = 0; r < 5; ++r) {
    p.vm.mem[kTable + r * 4] = r;
    constant(kTable + r * 4 + 1, names[r]);
  }
  call(k_sort, {kTable, 4, 5, 1, 1, 0});
  EXPECT_EQ(column(4, 5, 0), (V{1, 3, 2, 0, 4}));  // bytes compare unsigned
  call(k_sort, {kTable, 4, 5, 1, 1, 1});
  EXPECT_EQ(column(4, 5, 0), (V{4, 0, 2, 3, 1}));

  // Type 2: the key word holds a string address, or a character.
  const int32_t b = constant(3000, "b"), abc = constant(3010, "abc"), empty = constant(3020, "");
  fill(2, {{0, b}, {1, 'c'}, {2, abc}, {3, empty}, {4, 'a'}});
  call(k_sort, {kTable, 2, 5, 1, 2, 0});
  EXPECT_EQ(column(2, 5, 0), (V{3, 4, 2, 0, 1}));
}

TEST_F(DataSort, ShuffleIsACompleteRepeatablePermutation) {
  const int32_t count = 40;
  auto lay_out = [&] {
    for (int32_t r = 0; r < count; ++r) {
      p.vm.mem[kTable + r * 2] = r;
      p.vm.mem[kTable + r * 2 + 1] = r / 2;  // pairs of equal keys
    }
  };
  lay_out();
  call(k_rand_seed, {1234});
  call(k_sort, {kTable, 2, count, 1, 0, 2});
  const V first = column(2, count, 0);
  V sorted = first;
  std::sort(sorted.begin(), sorted.end());
  V identity(count);
  for (int32_t r = 0; r < count; ++r) identity[r] = r;
  EXPECT_EQ(sorted, identity);
  EXPECT_NE(first, identity);
  for (int32_t r = 0; r < count; ++r) EXPECT_EQ(p.vm.mem[kTable + r * 2 + 1], first[r] / 2);  // whole records
  // Equal keys hash alike, so each pair stays together.
  const V keys = column(2, count, 1);
  for (int32_t r = 0; r < count; r += 2) EXPECT_EQ(keys[r], keys[r + 1]);

  lay_out();
  call(k_rand_seed, {1234});
  call(k_sort, {kTable, 2, count, 1, 0, -1});
  EXPECT_EQ(column(2, count, 0), first);
}

// A shuffle draws its 256 bytes whatever it is given, so the random numbers
// that follow it are the same for any count of records.
TEST_F(DataSort, ShuffleDrawsItsTableWhateverTheCount) {
  fill(2, {{0, 5}, {1, 6}});
  call(k_rand_seed, {99});
  call(k_sort, {kTable, 2, 2, 1, 0, 2});
  const int32_t after_draw = call(k_rand, {0, 1000000});
  call(k_rand_seed, {99});
  const int32_t without_draw = call(k_rand, {0, 1000000});
  EXPECT_NE(after_draw, without_draw);
  struct Case {
    int32_t size, count, order;
  };
  const Case cases[] = {{2, 0, 2}, {2, 1, 2}, {2, 1, -1}, {0, 2, 2}, {2, -3, 7}};
  for (const Case& c : cases) {
    call(k_rand_seed, {99});
    call(k_sort, {kTable, c.size, c.count, 1, 0, c.order});
    EXPECT_EQ(call(k_rand, {0, 1000000}), after_draw) << c.size << " " << c.count << " " << c.order;
  }
  // Ordering kinds draw nothing.
  call(k_rand_seed, {99});
  call(k_sort, {kTable, 2, 1, 1, 0, 0});
  EXPECT_EQ(call(k_rand, {0, 1000000}), without_draw);
}

TEST_F(DataSort, RefusesRangesOutsideTheProgram) {
  fill(2, {{0, 2}, {1, 1}});
  const int32_t last = static_cast<int32_t>(kCapacity) - 2;  // its last word would be past process_area_end
  struct Case {
    int32_t address, size, count, key;
  };
  const Case bad[] = {{0, 2, 2, 1}, {last, 2, 2, 1}, {kTable, 2, 2, 2}, {kTable, 2, 2, -1}, {kTable, 0x40000000, 4, 0}};
  for (const Case& c : bad) EXPECT_EQ(run(k_sort, {c.address, c.size, c.count, c.key, 0, 0}).error, 122) << c.address;
  // Nothing to sort, or an unknown key type: nothing is done.
  EXPECT_EQ(call(k_sort, {kTable, 2, 2, 1, 3, 0}), kTable);
  EXPECT_EQ(call(k_sort, {0, 2, 1, 1, 0, 0}), 0);
  EXPECT_EQ(column(2, 2, 0), (V{0, 1}));
}

}  // namespace
}  // namespace ornqx::test
