// Playback of the open animation: the header check, the frame-by-frame
// reads (each read brings one frame chunk's body and the header of the
// chunk after it), and decoding into the background buffer.
#include <algorithm>
#include <cstring>
#include <new>

#include "anim/fli.h"
#include "render/palette.h"
#include "render/screen.h"
#include "runtime/exit.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

uint16_t u16_at(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }
uint32_t u32_at(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Reads up to n bytes into the start of the buffer; bytes past what the
// file held read as 0. A short read is normal: the last chunk of a file has
// no header after it. The buffer never grows beyond the file's own length,
// whatever size a damaged chunk claims.
void read_file(Fli& f, uint32_t n) {
  const uint32_t want = std::min(n, f.file_bytes);
  // Always room for a whole file header, so that a short file's header
  // reads as zeros past its end.
  const size_t filled = std::max<size_t>(want, kFliHeaderSize) + 1;
  try {
    if (f.buffer.size() < filled) f.buffer.resize(filled);
  } catch (const std::bad_alloc&) {
    throw PlayerExit{1};
  }
  f.got = static_cast<uint32_t>(std::fread(f.buffer.data(), 1, want, f.file.get()));
  std::memset(f.buffer.data() + f.got, 0, filled - f.got);
}

// Marks the animation's rectangle so that a partial restore brings it from
// the background into the working buffer. A rectangle of the whole screen
// would mark nothing, so such a frame is marked in two parts.
void mark_frame(Player& p, int w, int h) {
  if (w < 1 || h < 1) return;
  if (h > 1) {
    mark_dirty(p, 0, 0, w, h - 1);
    mark_dirty(p, 0, h - 1, w, 1);
  } else {
    mark_dirty(p, 0, 0, w, h);
  }
}

void end_playback(Fli& f) { f.ended = true; }

}  // namespace

void rewind_fli(Player& p) {
  Fli& f = p.fli;
  if (!f.file) return;
  f.next_size = kFrameHeaderSize;
  f.frame = 0;
  f.ended = false;
  if (std::fseek(f.file.get(), kFliHeaderSize, SEEK_SET) != 0) {
    end_playback(f);  // nothing can be read: playback is over
    return;
  }
  read_file(f, kFrameHeaderSize);
}

int start_fli_file(Player& p, std::FILE* file) {
  end_fli_file(p);  // one animation at a time: the old one is closed first
  Fli& f = p.fli;
  f.file.reset(file);
  f.ended = false;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    end_fli_file(p);
    return 0;
  }
  f.file_bytes = static_cast<uint32_t>(std::min<long>(length, UINT32_MAX - 1));
  read_file(f, kFliHeaderSize);
  const uint8_t* h = f.buffer.data();
  f.size = u32_at(h);
  f.magic = u16_at(h + 4);
  f.frames = u16_at(h + 6);
  f.width = u16_at(h + 8);
  f.height = u16_at(h + 10);
  f.depth = u16_at(h + 12);
  f.speed = u16_at(h + 16);
  // An animation without frames is refused like a file that is none.
  if (f.got < 6 || (f.magic != kFliMagic && f.magic != kFlcMagic) || f.frames == 0) {
    end_fli_file(p);
    return 0;
  }
  rewind_fli(p);
  return f.frames;
}

namespace {

// Reads the next chunk whose header the previous read brought in; false
// (playback ended) when there is none or it cannot be read.
bool read_next_chunk(Fli& f) {
  // When the previous read stopped short of the header, the file has no
  // more frames.
  if (f.got < f.next_size) return false;
  const uint8_t* head = f.buffer.data() + f.next_size - kFrameHeaderSize;
  const uint32_t chunk_size = u32_at(head);
  f.chunk_type = u16_at(head + 4);
  f.subchunk_count = u16_at(head + 6);
  // A chunk smaller than its own header cannot be stepped over.
  if ((f.chunk_type != kFrameChunk && f.chunk_type != kPrefixChunk) || chunk_size < uint32_t(kFrameHeaderSize))
    return false;
  f.next_size = chunk_size;
  read_file(f, f.next_size);
  return !std::ferror(f.file.get());
}

// Decodes the frame chunk in the buffer into the background's top-left
// corner, clipped to it; new colours show at once, as on a hardware palette.
void show_frame_chunk(Player& p) {
  Fli& f = p.fli;
  Screen& s = p.screen;
  FliTarget t;
  t.pixels = s.background.data();
  t.pitch = s.width;
  t.frame_w = f.width;
  t.frame_h = f.height;
  const size_t rows = s.width > 0 ? s.background.size() / size_t(s.width) : 0;
  t.clip_w = std::min<int>(f.width, s.width);
  t.clip_h = static_cast<int>(std::min<size_t>({size_t(f.height), size_t(std::max(s.height, 0)), rows}));
  if (t.clip_w < 0) t.clip_w = 0;
  t.dac = p.palette.dac;
  const uint32_t body = std::min(f.got, f.next_size - kFrameHeaderSize);
  decode_fli_frame(std::span<const uint8_t>(f.buffer.data(), body), f.subchunk_count, t);
  mark_frame(p, t.clip_w, t.clip_h);
  if (t.colours_changed) {
    f.palette_pending = true;
    set_dac(p);
  }
}

}  // namespace

int next_fli_frame(Player& p) {
  Fli& f = p.fli;
  if (!f.file || f.ended) return 0;
  if (f.frame >= f.frames) {
    end_playback(f);
    return 0;
  }
  f.frame++;
  if (!read_next_chunk(f)) {
    end_playback(f);
    return 0;
  }
  if (f.chunk_type == kFrameChunk) show_frame_chunk(p);
  return f.frame;  // a prefix chunk counts as a frame too
}

void end_fli_file(Player& p) {
  Fli& f = p.fli;
  f.file.reset();
  f.buffer.clear();
  f.buffer.shrink_to_fit();
  f.got = 0;
  f.frame = 0;
  f.ended = false;
}

}  // namespace ornqx
