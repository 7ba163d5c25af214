// The decoders of an animation frame's subchunks: colour packets, the word
// and byte deltas, black, run-length and uncompressed full frames. The data
// come from a file, so every read is checked against the subchunk's end and
// every pixel against the clip; a subchunk that runs out of data simply
// stops where it ran out.
#include <algorithm>
#include <cstring>

#include "anim/fli.h"

namespace ornqx {

namespace {

enum SubchunkType : uint16_t {
  kColours256 = 4,  // components 0..255
  kDeltaWords = 7,
  kColours64 = 11,  // components 0..63
  kDeltaBytes = 12,
  kBlack = 13,
  kRunLength = 15,
  kCopy = 16,
};

// Little-endian reads over one subchunk's data. Past the end a read gives 0
// and sets `short_data`; decoders stop as soon as it is set.
struct Reader {
  const uint8_t* p;
  size_t pos = 0, len;
  bool short_data = false;
  Reader(const uint8_t* data, size_t n) : p(data), len(n) {}
  uint8_t u8() {
    if (pos >= len) {
      short_data = true;
      return 0;
    }
    return p[pos++];
  }
  int8_t s8() { return static_cast<int8_t>(u8()); }
  uint16_t u16() {
    uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
};

inline uint32_t read_u32(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

inline void put(FliTarget& t, int64_t line, int64_t col, uint8_t v) {
  if (line >= 0 && line < t.clip_h && col >= 0 && col < t.clip_w) t.pixels[line * t.pitch + col] = v;
}

void colours(Reader& r, FliTarget& t, bool six_bit) {
  uint16_t packets = r.u16();
  int index = 0;
  for (int k = 0; k < packets && !r.short_data; k++) {
    index += r.u8();
    int count = r.u8();
    if (count == 0) count = 256;
    for (int j = 0; j < count; j++) {
      uint8_t rgb[3] = {r.u8(), r.u8(), r.u8()};
      if (r.short_data) return;
      const int colour = index + j;
      if (colour > 255) continue;  // only 256 colours exist
      for (int c = 0; c < 3; c++)
        // The screen keeps 6-bit components: 0..63 packets are scaled by 4
        // into a byte as the video hardware would, then brought back.
        t.dac[colour * 3 + c] = six_bit ? (rgb[c] & 63) : (rgb[c] >> 2);
      t.colours_changed = true;
    }
    index += count;
  }
}

void delta_words(Reader& r, FliTarget& t) {
  const uint16_t lines = r.u16();
  int64_t line = 0;
  for (int l = 0; l < lines && !r.short_data; l++) {
    uint16_t w;
    for (;;) {
      w = r.u16();
      if (r.short_data) return;
      const int top = w >> 14;
      if (top == 0) break;
      if (top == 3) line += 65536 - w;
      else if (top == 2) put(t, line, t.frame_w - 1, static_cast<uint8_t>(w & 0xFF));
      // top bits 01: not used by this format's writers; ignored.
    }
    int64_t col = 0;
    for (int k = 0; k < w && !r.short_data; k++) {
      col += r.u8();
      const int c = r.s8();
      if (c > 0) {
        for (int i = 0; i < c; i++) {
          uint8_t a = r.u8(), b = r.u8();
          if (r.short_data) return;
          put(t, line, col++, a);
          put(t, line, col++, b);
        }
      } else if (c < 0) {
        uint8_t a = r.u8(), b = r.u8();
        if (r.short_data) return;
        for (int i = 0; i < -c; i++) {
          put(t, line, col++, a);
          put(t, line, col++, b);
        }
      }
    }
    line++;
  }
}

void delta_bytes(Reader& r, FliTarget& t) {
  int64_t line = r.u16();
  const uint16_t lines = r.u16();
  for (int l = 0; l < lines && !r.short_data; l++, line++) {
    const int packets = r.u8();
    int64_t col = 0;
    for (int k = 0; k < packets && !r.short_data; k++) {
      col += r.u8();
      const int c = r.s8();
      if (c > 0) {
        for (int i = 0; i < c; i++) {
          uint8_t v = r.u8();
          if (r.short_data) return;
          put(t, line, col++, v);
        }
      } else if (c < 0) {
        uint8_t v = r.u8();
        if (r.short_data) return;
        for (int i = 0; i < -c; i++) put(t, line, col++, v);
      }
    }
  }
}

void black(FliTarget& t) {
  for (int l = 0; l < t.clip_h; l++) std::memset(t.pixels + int64_t(l) * t.pitch, 0, t.clip_w);
}

void run_length(Reader& r, FliTarget& t) {
  for (int line = 0; line < t.frame_h && !r.short_data; line++) {
    const int packets = r.u8();
    int64_t col = 0;
    for (int k = 0; k < packets && !r.short_data; k++) {
      const int c = r.s8();
      if (c > 0) {
        uint8_t v = r.u8();
        if (r.short_data) return;
        for (int i = 0; i < c; i++) put(t, line, col++, v);
      } else if (c < 0) {
        for (int i = 0; i < -c; i++) {
          uint8_t v = r.u8();
          if (r.short_data) return;
          put(t, line, col++, v);
        }
      }
    }
  }
}

void copy(Reader& r, FliTarget& t) {
  for (int line = 0; line < t.frame_h; line++)
    for (int col = 0; col < t.frame_w; col++) {
      uint8_t v = r.u8();
      if (r.short_data) return;
      put(t, line, col, v);
    }
}

}  // namespace

void decode_fli_frame(std::span<const uint8_t> body, uint16_t count, FliTarget& t) {
  size_t pos = 0;
  for (int k = 0; k < count; k++) {
    if (body.size() - pos < size_t(kSubchunkHeaderSize)) return;
    const uint8_t* sub = body.data() + pos;
    const uint32_t size = read_u32(sub);
    const uint16_t type = static_cast<uint16_t>(sub[4] | sub[5] << 8);
    // A size smaller than its own header cannot lead to the next subchunk:
    // the frame ends there rather than decode the same bytes again.
    if (size < uint32_t(kSubchunkHeaderSize)) return;
    const size_t span_len = std::min<size_t>(size, body.size() - pos);
    Reader r(sub + kSubchunkHeaderSize, span_len - kSubchunkHeaderSize);
    switch (type) {
      case kColours256: colours(r, t, false); break;
      case kColours64: colours(r, t, true); break;
      case kDeltaWords: delta_words(r, t); break;
      case kDeltaBytes: delta_bytes(r, t); break;
      case kBlack: black(t); break;
      case kRunLength: run_length(r, t); break;
      case kCopy: copy(r, t); break;
      default: break;  // other kinds of subchunk are skipped
    }
    if (size >= body.size() - pos) return;
    pos += size;
  }
}

}  // namespace ornqx
