// Writers of FLI and FLC animations.
#include <algorithm>
#include <cstdio>

#include "fli.h"

namespace mkres {

namespace {

// Builds an animation in memory from the inside out: fli_animation encodes each frame's colours
// and pixels, wraps them in subchunks, gathers these into a frame chunk and lets fli_file put the
// header in front. Numbers are stored low byte first. Frame and file sizes are written as 0 and
// patched once the contents are in place. The encoders index rows straight from w and h, so each
// pixel vector must hold at least w * h bytes.
void put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Overwrites four bytes that must already exist, in the same byte order as put32.
void set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}

// One line's packets of the delta: (skip, count, bytes) for each stretch of
// changed pixels; false when the line needs more packets than a byte counts.
bool delta_line(const uint8_t* before, const uint8_t* after, int w, Bytes& out, int& packets) {
  packets = 0;
  int col = 0;
  while (col < w) {
    int start = col;
    while (start < w && before[start] == after[start]) start++;
    // Unchanged pixels at the end of a line need no packet, so an unchanged line yields none at
    // all.
    if (start == w) break;
    int skip = start - col;
    // The skip is a single byte: 600 unchanged pixels become two empty packets of 255 and a skip
    // of 90 in the real one.
    while (skip > 255) {  // a long unchanged stretch: an empty packet carries part of it
      out.push_back(255);
      out.push_back(0);
      packets++;
      skip -= 255;
      col += 255;
    }
    // The count stays within 127 because a count byte with its top bit set means a repeated value
    // in this format. 300 changed pixels become packets of 127, 127 and 46, the later two with
    // skip 0.
    int end = start;
    while (end < w && end - start < 127 && before[end] != after[end]) end++;
    out.push_back(uint8_t(skip));
    out.push_back(uint8_t(end - start));
    out.insert(out.end(), after + start, after + end);
    packets++;
    col = end;
  }
  return packets <= 255;
}

}  // namespace

Bytes fli_subchunk(uint16_t type, const Bytes& data) {
  Bytes b;
  // The 6 is this header itself, four bytes of size and two of type: 10 data bytes give a size of
  // 16.
  put32(b, uint32_t(data.size() + 6));
  put16(b, type);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes fli_frame_chunk(const std::vector<Bytes>& subchunks, uint16_t type) {
  Bytes b;
  put32(b, 0);
  put16(b, type);
  put16(b, uint32_t(subchunks.size()));
  // Eight bytes are written so far; the zeros fill the frame header up to its fixed 16.
  b.resize(16, 0);
  for (const Bytes& s : subchunks) b.insert(b.end(), s.begin(), s.end());
  set32(b, 0, uint32_t(b.size()));
  return b;
}

Bytes fli_file(uint16_t magic, uint16_t frames, uint16_t w, uint16_t h, const std::vector<Bytes>& chunks,
               uint16_t speed) {
  Bytes b;
  put32(b, 0);
  put16(b, magic);
  put16(b, frames);
  put16(b, w);
  put16(b, h);
  put16(b, 8);  // colour depth
  put16(b, 0);  // flags
  put16(b, speed);
  // The fields above take 18 bytes; the rest of the header stays zero.
  b.resize(128, 0);
  for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
  set32(b, 0, uint32_t(b.size()));
  return b;
}

Bytes fli_colour_data(const Palette& pal, bool eight_bit) {
  Bytes b;
  put16(b, 1);
  b.push_back(0);  // skip
  b.push_back(0);  // 0 counts 256 colours
  // Palette components are 6-bit, so times 4 brings 63 to 252 and cannot overflow the byte.
  for (uint8_t c : pal) b.push_back(eight_bit ? uint8_t(c * 4) : c);
  return b;
}

Bytes fli_run_length_data(const std::vector<uint8_t>& pixels, int w, int h) {
  Bytes b;
  for (int y = 0; y < h; y++) {
    const uint8_t* row = pixels.data() + size_t(y) * w;
    // The line's packet count comes before its packets but is known only after them, so its place
    // is kept here. An index stays valid when the vector grows; a pointer would not.
    const size_t count_at = b.size();
    b.push_back(0);
    int packets = 0, x = 0;
    while (x < w) {
      int run = 1;
      while (x + run < w && run < 127 && row[x + run] == row[x]) run++;
      // A positive count repeats one byte, a negative one introduces literals. The row 5 5 5 7 8 9
      // 9 becomes 3 times 5, then -2 with 7 8, then 2 times 9. The literal scan stops before an
      // equal pair so that the next packet can be a run.
      if (run > 1) {  // a repeated byte
        b.push_back(uint8_t(run));
        b.push_back(row[x]);
        x += run;
      } else {        // literal bytes up to the next repeat
        int n = 1;
        while (x + n < w && n < 127 && !(x + n + 1 < w && row[x + n] == row[x + n + 1])) n++;
        b.push_back(uint8_t(-n));
        b.insert(b.end(), row + x, row + x + n);
        x += n;
      }
      packets++;
    }
    b[count_at] = uint8_t(std::min(packets, 255));  // 255 is enough for lines up to 32385 pixels
  }
  return b;
}

Bytes fli_delta_data(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int w, int h) {
  // Unchanged rows are trimmed at both ends. If only rows 10 to 14 differ, the data starts with 10
  // and 5; for identical frames `first` reaches h, both numbers are 0 and no lines follow.
  int first = 0, last = h - 1;
  auto same = [&](int y) { return std::equal(before.begin() + size_t(y) * w, before.begin() + size_t(y + 1) * w,
                                             after.begin() + size_t(y) * w); };
  while (first < h && same(first)) first++;
  while (last >= first && same(last)) last--;
  Bytes b;
  put16(b, first < h ? first : 0);
  put16(b, first < h ? last - first + 1 : 0);
  // An unchanged row between changed ones still needs its count byte, 0, as the reader takes the
  // lines in sequence.
  for (int y = first; y <= last; y++) {
    Bytes line;
    int packets = 0;
    delta_line(before.data() + size_t(y) * w, after.data() + size_t(y) * w, w, line, packets);
    b.push_back(uint8_t(packets));
    b.insert(b.end(), line.begin(), line.end());
  }
  return b;
}

Bytes fli_animation(const std::vector<Graphic>& frames, const std::vector<Palette>& palettes, bool flc,
                    uint16_t speed) {
  std::vector<Bytes> chunks;
  // The first frame's size is used for all; cmd_fli rejects frames that differ before it calls
  // this.
  const int w = frames.empty() ? 0 : frames[0].width, h = frames.empty() ? 0 : frames[0].height;
  // The subchunk type must agree with the component depth chosen by the same flag in
  // fli_colour_data: type 4 with 8-bit values, type 11 with 6-bit ones.
  const uint16_t colour_type = flc ? 4 : 11;
  for (size_t i = 0; i < frames.size(); i++) {
    std::vector<Bytes> subs;
    // Testing i == 0 first keeps palettes[i - 1] from being read before the start. `palettes`
    // needs one entry per frame.
    if (i == 0 || palettes[i] != palettes[i - 1]) subs.push_back(fli_subchunk(colour_type, fli_colour_data(palettes[i], flc)));
    // The first frame has no predecessor, so it is stored whole; each later delta builds on the
    // frame just before it, which makes the order of chunks matter.
    if (i == 0)
      subs.push_back(fli_subchunk(15, fli_run_length_data(frames[i].pixels, w, h)));
    else
      subs.push_back(fli_subchunk(12, fli_delta_data(frames[i - 1].pixels, frames[i].pixels, w, h)));
    chunks.push_back(fli_frame_chunk(subs));
  }
  return fli_file(flc ? 0xAF12 : 0xAF11, uint16_t(frames.size()), uint16_t(w), uint16_t(h), chunks, speed);
}

}  // namespace mkres
