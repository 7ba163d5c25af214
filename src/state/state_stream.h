// The byte streams a save state is written to and read from: little-endian
// numbers, byte runs and counted lists. The reader takes untrusted bytes:
// every read is bounds-checked, every count is checked against a limit the
// caller gives, and a failure throws StateError saying what was wrong, so
// that nothing read from a damaged file is ever used.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ornqx {

struct StateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class StateWriter {
 public:
  std::vector<uint8_t>& bytes() { return out_; }

  void u8(uint8_t v) { out_.push_back(v); }
  void flag(bool v) { u8(v ? 1 : 0); }
  void i16(int16_t v) { raw(&v, 2); }
  void u16(uint16_t v) { raw(&v, 2); }
  void i32(int32_t v) { raw(&v, 4); }
  void u32(uint32_t v) { raw(&v, 4); }
  void i64(int64_t v) { raw(&v, 8); }
  void u64(uint64_t v) { raw(&v, 8); }
  void f64(double v) { raw(&v, 8); }
  void f32(float v) { raw(&v, 4); }
  void raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  // A run of bytes with its length in front.
  void blob(const void* p, size_t n) {
    u64(n);
    raw(p, n);
  }
  void blob(const std::vector<uint8_t>& v) { blob(v.data(), v.size()); }
  void text(const std::string& s) { blob(s.data(), s.size()); }
  // A section mark: the reader checks it is where it belongs.
  void tag(const char (&name)[5]) { raw(name, 4); }
  // Memory words, with runs of zeros stored as their length: most of a
  // program's memory is zero, and this keeps both the file and the time to
  // compress it small.
  void words(const int32_t* p, size_t n) {
    constexpr size_t kWorthSkipping = 8;
    size_t i = 0;
    while (i < n) {
      size_t z = i;
      while (z < n && p[z] == 0) z++;
      size_t e = z;
      while (e < n) {
        if (p[e] != 0) {
          e++;
          continue;
        }
        size_t k = e;
        while (k < n && p[k] == 0 && k - e < kWorthSkipping) k++;
        if (k - e >= kWorthSkipping || k == n) break;
        e = k;
      }
      u64(z - i);
      u64(e - z);
      raw(p + z, (e - z) * 4);
      i = e;
    }
  }

 private:
  std::vector<uint8_t> out_;
};

class StateReader {
 public:
  explicit StateReader(std::span<const uint8_t> in) : in_(in) {}

  size_t left() const { return in_.size() - at_; }
  bool at_end() const { return at_ == in_.size(); }

  uint8_t u8() { return take<uint8_t>(); }
  bool flag() {
    const uint8_t v = u8();
    if (v > 1) fail("a yes/no value is neither");
    return v == 1;
  }
  int16_t i16() { return take<int16_t>(); }
  uint16_t u16() { return take<uint16_t>(); }
  int32_t i32() { return take<int32_t>(); }
  uint32_t u32() { return take<uint32_t>(); }
  int64_t i64() { return take<int64_t>(); }
  uint64_t u64() { return take<uint64_t>(); }
  double f64() { return take<double>(); }
  float f32() { return take<float>(); }
  // A number that must lie in [lo, hi].
  int64_t ranged(int64_t v, int64_t lo, int64_t hi, const char* what) {
    if (v < lo || v > hi) fail(std::string(what) + " is out of range");
    return v;
  }
  int32_t i32_in(int32_t lo, int32_t hi, const char* what) {
    return static_cast<int32_t>(ranged(i32(), lo, hi, what));
  }
  // A count of at most `limit` items.
  size_t count(uint64_t limit, const char* what) {
    const uint64_t n = u64();
    if (n > limit) fail(std::string("the count of ") + what + " is too large");
    return static_cast<size_t>(n);
  }
  void raw(void* p, size_t n) {
    if (n > left()) fail("the state ends early");
    if (n) std::memcpy(p, in_.data() + at_, n);
    at_ += n;
  }
  // A run of bytes with its length in front, at most `limit` long.
  std::vector<uint8_t> blob(uint64_t limit, const char* what) {
    const size_t n = count(limit, what);
    if (n > left()) fail("the state ends early");
    std::vector<uint8_t> v(in_.data() + at_, in_.data() + at_ + n);
    at_ += n;
    return v;
  }
  // A blob that must be exactly n bytes, copied into p.
  void blob_exact(void* p, size_t n, const char* what) {
    if (count(n, what) != n) fail(std::string("the size of ") + what + " does not match");
    raw(p, n);
  }
  std::string text(uint64_t limit, const char* what) {
    const std::vector<uint8_t> b = blob(limit, what);
    return std::string(b.begin(), b.end());
  }
  void tag(const char (&name)[5]) {
    char got[4];
    raw(got, 4);
    if (std::memcmp(got, name, 4) != 0) fail(std::string("the section ") + name + " is missing");
  }
  // Memory words as StateWriter::words wrote them, exactly n of them.
  void words(int32_t* p, size_t n) {
    size_t i = 0;
    while (i < n) {
      const uint64_t zeros = u64(), literal = u64();
      if (zeros > n - i || literal > n - i - zeros || zeros + literal == 0) fail("the memory runs do not add up");
      std::memset(p + i, 0, zeros * 4);
      raw(p + i + zeros, literal * 4);
      i += zeros + literal;
    }
  }
  [[noreturn]] static void fail(const std::string& why) { throw StateError(why); }

 private:
  template <class T>
  T take() {
    T v;
    raw(&v, sizeof v);
    return v;
  }
  std::span<const uint8_t> in_;
  size_t at_ = 0;
};

}  // namespace ornqx
