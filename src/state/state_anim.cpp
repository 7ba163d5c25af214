// The animation player's part of a save state: the animation open (by its
// resource name, opened again on loading at the same place in the file),
// its read buffer and header fields.
#include <algorithm>
#include <cstdio>

#include "files/lookup.h"
#include "runtime/player.h"
#include "state/state_parts.h"

namespace ornqx {

void write_anim(Player& p, StateWriter& w) {
  Fli& f = p.fli;
  w.tag("ANIM");
  w.flag(f.file != nullptr);
  if (!f.file) return;
  w.text(f.name);
  w.i64(std::ftell(f.file.get()));
  w.blob(f.buffer);
  for (uint32_t v : {f.got, f.file_bytes, f.size, f.next_size}) w.u32(v);
  for (uint16_t v : {f.frame, f.magic, f.frames, f.width, f.height, f.depth, f.speed, f.chunk_type, f.subchunk_count})
    w.u16(v);
  w.flag(f.ended);
  w.flag(f.palette_pending);
}

void read_anim(Player& p, StateReader& r) {
  r.tag("ANIM");
  end_fli_file(p);
  Fli& f = p.fli;
  if (!r.flag()) return;
  f.name = r.text(4096, "the animation's name");
  const int64_t position = r.i64();
  std::FILE* file = open_resource(p, f.name.c_str());
  if (!file) StateReader::fail("the animation " + f.name + " cannot be opened again");
  f.file.reset(file);
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  f.buffer = r.blob(uint64_t{UINT32_MAX}, "the animation's buffer");
  for (uint32_t* v : {&f.got, &f.file_bytes, &f.size, &f.next_size}) *v = r.u32();
  for (uint16_t* v : {&f.frame, &f.magic, &f.frames, &f.width, &f.height, &f.depth, &f.speed, &f.chunk_type,
                      &f.subchunk_count})
    *v = r.u16();
  f.ended = r.flag();
  f.palette_pending = r.flag();
  if (length < 0 || static_cast<uint32_t>(std::min<long>(length, UINT32_MAX - 1)) != f.file_bytes ||
      position < 0 || position > length || std::fseek(file, static_cast<long>(position), SEEK_SET) != 0) {
    end_fli_file(p);
    StateReader::fail("the animation " + f.name + " has changed");
  }
  // The reads step through the buffer by these sizes.
  if (f.buffer.size() <= static_cast<size_t>(kFliHeaderSize) || f.got > f.buffer.size() ||
      f.next_size < static_cast<uint32_t>(kFrameHeaderSize) || f.buffer.size() > std::max<size_t>(f.file_bytes, kFliHeaderSize) + 1) {
    end_fli_file(p);
    StateReader::fail("the animation's buffer is damaged");
  }
}

}  // namespace ornqx
