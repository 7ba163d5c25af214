// `sort`: records of program memory ordered by an integer key, a string held
// in the record, or a string the record points to; or shuffled.
#include <algorithm>
#include <array>
#include <cstring>

#include "data/numbers.h"
#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

enum KeyType { key_integer = 0, key_inline_string = 1, key_string_address = 2 };

// The text starting at word `word_index`, up to its zero and never past the
// end of mem.
std::string_view string_at(const Player& p, int64_t word_index) {
  const int64_t first = word_index * 4;
  const auto room = static_cast<size_t>(static_cast<int64_t>(p.vm.mem_bytes) - first);
  const char* s = reinterpret_cast<const char*>(p.vm.memb + first);
  return {s, strnlen(s, room)};
}

// A key word read as a text: a string address, a character (1..255) as the
// one-character string, anything else as the empty string.
std::string_view string_value(const Player& p, int32_t v) {
  static const auto characters = [] {
    std::array<char, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = static_cast<char>(k);
    return t;
  }();
  if (p.vm.is_string_address(v)) return string_at(p, v);
  if (v > 0 && v <= 255) return {&characters[static_cast<size_t>(v)], 1};
  return {};
}

// The shuffle hash of a key word: the bytes through the drawn table, h 8 bits.
int32_t shuffle_hash(const uint8_t (&t)[256], int32_t key) {
  const auto k = static_cast<uint32_t>(key);
  const unsigned h = t[k & 0xff] ^ (t[k >> 8 & 0xff] >> 1) ^ (t[k >> 16 & 0xff] >> 2) ^ (t[k >> 24] >> 3);
  return static_cast<int32_t>(h & 0xff);
}

// One entry per record: its number and its key (a shuffle's hashed key,
// or the text a string key names).
void gather_keys(Player& p, int32_t address, int32_t size, int32_t count, int32_t key, int32_t type,
                 bool shuffle) {
  Numbers& nb = p.numbers;
  auto& entries = nb.sort_entries;
  entries.resize(static_cast<size_t>(count));
  for (int32_t r = 0; r < count; ++r) {
    const int64_t key_word = address + static_cast<int64_t>(r) * size + key;
    Numbers::SortEntry& en = entries[static_cast<size_t>(r)];
    en.record = static_cast<uint32_t>(r);
    en.key = p.vm.mem[key_word];
    en.text = {};
    if (shuffle) en.key = shuffle_hash(nb.shuffle_bytes, en.key);
    else if (type == key_inline_string) en.text = string_at(p, key_word);
    else if (type == key_string_address) en.text = string_value(p, en.key);
  }
}

// Records with equal keys keep their order (the record number breaks
// ties), and std::sort needs no buffer of its own: sorting every frame
// does not allocate.
void order_entries(std::vector<Numbers::SortEntry>& entries, bool by_text, bool descending) {
  std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
    const int c = by_text ? a.text.compare(b.text) : (a.key > b.key) - (a.key < b.key);
    if (c != 0) return descending ? c > 0 : c < 0;
    return a.record < b.record;
  });
}

// The records in entry order, through the scratch copy, back in place.
void rewrite_records(Player& p, int32_t address, int32_t size, int64_t words) {
  Numbers& nb = p.numbers;
  auto& records = nb.sort_records;
  records.resize(static_cast<size_t>(words));
  const int32_t* base = p.vm.mem + address;
  for (size_t r = 0; r < nb.sort_entries.size(); ++r)
    std::memcpy(&records[r * static_cast<size_t>(size)],
                base + static_cast<int64_t>(nb.sort_entries[r].record) * size, static_cast<size_t>(size) * 4);
  std::memcpy(p.vm.mem + address, records.data(), static_cast<size_t>(words) * 4);
  sched_bulk_write(p, address, words);
}

}  // namespace

namespace builtin {

void sort(Player& p) {
  const int32_t address = arg(p, 6, 0), size = arg(p, 6, 1), count = arg(p, 6, 2);
  const int32_t key = arg(p, 6, 3), type = arg(p, 6, 4), order = arg(p, 6, 5);
  ret(p, 6, address);
  Numbers& nb = p.numbers;
  const bool shuffle = order < 0 || order > 1;
  // A shuffle draws its table whatever the records are: the program's later
  // random numbers depend on these 256 draws having been made.
  if (shuffle)
    for (uint8_t& b : nb.shuffle_bytes) b = random_byte(p);
  if (count < 2 || size < 1) return;
  if (!shuffle && (type < key_integer || type > key_string_address)) return;
  // Every record, and the key inside each, must lie in memory the program may use.
  const int64_t words = static_cast<int64_t>(size) * count;
  if (key < 0 || key >= size || !range_allowed(p, address, words)) return raise_error(p, error::area_not_writable);

  nb.sort_key_offset = key;

  gather_keys(p, address, size, count, key, type, shuffle);
  order_entries(nb.sort_entries, !shuffle && type != key_integer, order == 1);
  rewrite_records(p, address, size, words);
}

}  // namespace builtin
}  // namespace ornqx
