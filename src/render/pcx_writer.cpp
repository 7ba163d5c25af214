/*
 * Turns a block of palette indices into a complete PCX file, built in memory and then written in
 * one go. encode_pcx sizes the buffer for the worst case, so the run loop can write through a bare
 * pointer without bounds checks, and trims it at the end. write_pcx touches the file only once
 * encoding has succeeded, and leaves it open for the caller.
 */
#include "render/pcx_writer.h"

#include <cstring>
#include <new>

namespace ornqx {

namespace {

// Low byte first whatever the host's byte order: 640 is stored as 0x80, 0x02.
void put16(uint8_t* at, int v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

int encode_pcx(const uint8_t* pixels, int width, int height, const uint8_t* palette_6bit, std::vector<uint8_t>& out) {
  // The header keeps sizes in 16-bit fields.
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return kPcxWriteFailed;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Worst case: every pixel becomes a pair (0xC1, v).
  const size_t worst = 128 + 2 * count + 1 + 768;
  try {
    out.assign(worst, 0);
  } catch (const std::bad_alloc&) {
    return kPcxNoBuffer;
  }
  uint8_t* h = out.data();
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version
  h[2] = 1;   // run-length encoding
  h[3] = 8;   // bits per pixel
  put16(h + 8, width - 1);
  put16(h + 10, height - 1);
  put16(h + 12, width);
  put16(h + 14, height);
  h[65] = 1;  // planes
  put16(h + 66, width);
  put16(h + 70, width);
  put16(h + 72, height);

  uint8_t* o = h + 128;
  for (int y = 0; y < height; y++) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * width;
    int x = 0;
    while (x < width) {
      const uint8_t v = row[x];
      int n = 1;
      while (n < 63 && x + n < width && row[x + n] == v) n++;  // runs never cross rows
      // A reader takes a byte with both top bits set as a run count, so a lone 200 goes out as
      // 0xC1, 200, while a lone 5 stays one byte.
      if (n == 1 && v < 64) {
        *o++ = v;
      } else {
        *o++ = static_cast<uint8_t>(0xC0 + n);
        *o++ = v;
      }
      x += n;
    }
  }
  *o++ = 12;
  for (int i = 0; i < 768; i++) *o++ = static_cast<uint8_t>((palette_6bit[i] & 63) * 4);
  out.resize(static_cast<size_t>(o - h));
  return kPcxOk;
}

int write_pcx(const uint8_t* pixels, int width, int height, const uint8_t* palette_6bit, std::FILE* file) {
  std::vector<uint8_t> bytes;
  const int r = encode_pcx(pixels, width, height, palette_6bit, bytes);
  if (r != kPcxOk) return r;
  // Buffered bytes may be refused only when flushed, so the flush counts too; a failure can leave
  // part of the picture written.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0)
    return kPcxWriteFailed;
  return kPcxOk;
}

}  // namespace ornqx
