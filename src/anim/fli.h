// The animation player: one FLI or FLC animation at a time, read from its
// file frame by frame and decoded straight into the background.
// Its colour packets change the shown colours (`dac`) directly; the
// program's own palette is left alone, so they last until the runtime next
// uploads its palette.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr uint16_t kFliMagic = 0xAF11, kFlcMagic = 0xAF12;
inline constexpr uint16_t kFrameChunk = 0xF1FA, kPrefixChunk = 0xF100;
inline constexpr int kFliHeaderSize = 128, kFrameHeaderSize = 16, kSubchunkHeaderSize = 6;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

struct Fli {
  std::unique_ptr<std::FILE, FileCloser> file;  // the open animation; null when closed
  std::string name;          // the resource it was opened as (a save state opens it again)
  // Read buffer: the current frame's subchunks followed by the next frame
  // chunk's header. It grows to the largest frame chunk and is kept.
  std::vector<uint8_t> buffer;
  uint32_t got = 0;          // bytes the last read brought into the buffer
  uint32_t file_bytes = 0;   // length of the file: no read is sized beyond it
  uint16_t frame = 0;        // frames read so far; 0 after the start
  // The header fields.
  uint32_t size = 0;
  uint16_t magic = 0, frames = 0, width = 0, height = 0, depth = 0, speed = 0;
  uint32_t next_size = 0;    // length of the next read
  uint16_t chunk_type = 0, subchunk_count = 0;
  bool ended = false;        // playback has ended: every frame_fli returns 0
  // Set when a frame changed the shown colours; the dump clears it once the
  // picture with those colours is on screen.
  bool palette_pending = false;
};

// Where and how a frame is decoded: the frame's top-left pixel is at
// `pixels`, lines `pitch` bytes apart. Pixels outside clip_w x clip_h (the
// frame as far as it fits in the buffer) are never written.
struct FliTarget {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int frame_w = 0, frame_h = 0;  // the animation's size from its header
  int clip_w = 0, clip_h = 0;
  uint8_t* dac = nullptr;        // 768 bytes of 6-bit components
  bool colours_changed = false;
};

// Runs the decoders of `count` subchunks laid out back to back in `body`.
// Any bytes are safe: the reads stay inside body, the writes inside the clip.
void decode_fli_frame(std::span<const uint8_t> body, uint16_t count, FliTarget& t);

// Takes over the open file of an animation for playback (closing any
// earlier one); the number of frames, or 0 when it is not an animation or
// has no frames (the file is then closed and nothing is open).
int start_fli_file(Player& p, std::FILE* file);
// Reads and shows the next frame; its number, or 0 at the end.
int next_fli_frame(Player& p);
// Back to the first frame of the open animation.
void rewind_fli(Player& p);
// Closes the animation (nothing happens when none is open).
void end_fli_file(Player& p);
// The dump has shown the animation's colours.
inline void fli_palette_shown(Fli& f) { f.palette_pending = false; }

}  // namespace ornqx
