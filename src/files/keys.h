// The constants that tie packaged data to this player: the program key that
// pack files carry, the key of the scrambled texts block and the addends
// mixed into the seeds of the encoding built-ins. ornpack includes this same
// header, so what it writes is what the player reads.
#pragma once
#include <cstdint>

namespace ornqx::keys {

// Pack files name the programs they belong to by this fold of the first nine
// header words of the memory image (the flag bits taken out at start-up).
inline constexpr uint32_t kProgramKeyFactor = 37;
inline uint32_t program_key(const int32_t* header9) {
  uint32_t key = 0;
  for (int k = 0; k < 9; ++k) key = (key * kProgramKeyFactor) ^ static_cast<uint32_t>(header9[k]);
  return key;
}

// Key of the scrambled program texts block ("Zk!" header).
inline constexpr char kTextsKey[] = "OrQx";

// Added to the seed of `encode` (memory) and of the file steps of
// `encode_file` / `decode_file` (files).
inline constexpr uint32_t kEncodeMemoryAddend = 0x2f1;
inline constexpr uint32_t kEncodeFileAddend = 0x5c3;

// Image flag bits cleared at start-up before the key is taken.
inline constexpr int32_t kImageFlagBits = 0x80 | 0x200 | 0x400;

}  // namespace ornqx::keys
