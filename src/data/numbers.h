// Numbers: the random generator, integer arithmetic that the instruction set
// lacks, trigonometry in thousandths of a degree, `sort` of records in
// program memory. `calculate` is in calculate.h.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/byte_generator.h"

namespace ornqx {

struct Player;

struct Numbers {
  ByteGenerator seed;          // the generator of `rand` and of the shuffle
  uint8_t shuffle_bytes[256] = {};  // bytes drawn for a shuffle
  int32_t sort_key_offset = 0;    // key offset of the sort in progress

  // Scratch of `sort`, kept between calls so that sorting every frame does
  // not allocate once the largest table has been seen.
  struct SortEntry {
    int32_t key;             // integer key or shuffle hash
    uint32_t record;         // index of the record in the table
    std::string_view text;   // string key (types 1 and 2)
  };
  std::vector<SortEntry> sort_entries;
  std::vector<int32_t> sort_records;
};

// Seeds `rand` (at start-up with the time in seconds, and by `rand_seed`).
void init_rnd(Player& p, uint32_t seed);
// The next random byte.
uint8_t random_byte(Player& p);

// The arithmetic of the numeric built-ins, free of the stack so that the
// expression evaluator and the tests can use them.
namespace numeric {
// Degrees-in-thousandths per radian.
inline constexpr double kThousandthsPerRadian = 57295.77951;

// The x86 conversion of a double to int: toward zero, and the most negative
// number for NaN or a value outside the int range (never undefined).
int32_t truncate_to_int(double v);

int32_t rand_in(ByteGenerator& g, int32_t low, int32_t high);
int32_t abs_of(int32_t n);
int32_t sqrt_of(int32_t n);
int32_t pow_of(int32_t base, int32_t exponent);
int32_t sin_of(int32_t angle);
int32_t cos_of(int32_t angle);
int32_t tan_of(int32_t angle);
// asin/acos: v outside -1000..1000 is not accepted (false).
bool asin_of(int32_t v, int32_t& angle);
bool acos_of(int32_t v, int32_t& angle);
int32_t atan_of(int32_t v);
int32_t atan2_of(int32_t y, int32_t x);
}  // namespace numeric

}  // namespace ornqx
