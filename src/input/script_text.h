// The pieces of text a script line is read in: blanks, words and whole
// numbers (input scripts and recordings alike).
#pragma once
#include <charconv>
#include <cstdint>
#include <string_view>

namespace ornqx::script_text {

// Without the blanks around it (and a line end's '\r').
inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Takes the next blank-separated word off the front of s.
inline std::string_view next_word(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  const size_t end = s.find_first_of(" \t");
  const std::string_view w = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  return w;
}

// A whole number in [lo, hi] that is the whole word.
inline bool whole_number(std::string_view w, int64_t lo, int64_t hi, int64_t& out) {
  if (w.empty()) return false;
  auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc{} && ptr == w.data() + w.size() && out >= lo && out <= hi;
}

}  // namespace ornqx::script_text
