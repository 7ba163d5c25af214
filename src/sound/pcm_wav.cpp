// Raw sound files: headerless 8-bit unsigned mono PCM at 11025 Hz, wrapped
// in memory into the canonical WAV file the mixer decodes (no temporary
// files).
#include <cstring>

#include "sound/sound.h"

namespace ornqx {

namespace {
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

bool is_wav(const uint8_t* bytes, size_t size) {
  return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

std::vector<uint8_t> wrap_pcm_as_wav(const uint8_t* data, size_t size) {
  constexpr uint32_t kRawRate = 11025;
  std::vector<uint8_t> out(44 + size);
  std::memcpy(out.data(), "RIFF", 4);
  put32(out, 4, static_cast<uint32_t>(size + 36));
  std::memcpy(out.data() + 8, "WAVEfmt ", 8);
  put32(out, 16, 16);
  put16(out, 20, 1);         // PCM
  put16(out, 22, 1);         // mono
  put32(out, 24, kRawRate);  // samples a second
  put32(out, 28, kRawRate);  // bytes a second
  put16(out, 32, 1);         // block align
  put16(out, 34, 8);         // bits a sample
  std::memcpy(out.data() + 36, "data", 4);
  put32(out, 40, static_cast<uint32_t>(size));
  if (size) std::memcpy(out.data() + 44, data, size);
  return out;
}

}  // namespace ornqx
