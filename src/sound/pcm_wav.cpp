// Raw sound files: headerless 8-bit unsigned mono PCM at 11025 Hz, wrapped
// in memory into the canonical WAV file the mixer decodes (no temporary
// files). And WAV files whose chunk sizes claim more bytes than the file
// has, which the mixer would try to allocate in full.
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
uint32_t get32(const uint8_t* b) {
  return b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}
}  // namespace

// Where the chunks of a WAV file begin: after the RIFF header, or right after
// the "WAVE" tag of a file that has none (the mixer reads both forms); 0 when
// the bytes are no WAV file.
size_t wav_chunks_at(const uint8_t* bytes, size_t size) {
  if (is_wav(bytes, size)) return 12;
  if (size >= 4 && std::memcmp(bytes, "WAVE", 4) == 0) return 4;
  return 0;
}

bool fit_wav_sizes(std::vector<uint8_t>& wav) {
  const size_t first = wav_chunks_at(wav.data(), wav.size());
  if (first == 0) return false;
  bool changed = false;
  auto fit = [&](size_t at, uint64_t room) {
    if (get32(wav.data() + at) > room) {
      put32(wav, at, static_cast<uint32_t>(room));
      changed = true;
    }
  };
  if (first == 12) fit(4, wav.size() - 8);
  for (size_t at = first; at + 8 <= wav.size();) {
    uint64_t room = wav.size() - at - 8;
    fit(at + 4, room);
    uint64_t len = get32(wav.data() + at + 4);
    at += 8 + len + (len & 1);
  }
  return changed;
}

bool wav_sizes_fit(const uint8_t* bytes, size_t size) {
  const size_t first = wav_chunks_at(bytes, size);
  if (first == 0) return true;
  if (first == 12 && get32(bytes + 4) > size - 8) return false;
  for (size_t at = first; at + 8 <= size;) {
    uint64_t len = get32(bytes + at + 4);
    if (len > size - at - 8) return false;
    at += 8 + len + (len & 1);
  }
  return true;
}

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
