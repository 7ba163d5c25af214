// FLI and FLC animation files: the chunk builders and encoders that the
// `mkres fli` command and the tests use. Laid out byte by byte from the
// format, independently of the player's reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mkres.h"

namespace mkres {

using Bytes = std::vector<uint8_t>;

// A subchunk: u32 size (header included), u16 type, then the data.
Bytes fli_subchunk(uint16_t type, const Bytes& data);
// A frame chunk (or a prefix chunk, type 0xF100) holding these subchunks.
Bytes fli_frame_chunk(const std::vector<Bytes>& subchunks, uint16_t type = 0xF1FA);
// A whole file: the 128-byte header, then the chunks as given. `frames` is
// written as it is given, so tests can make it disagree with the chunks.
Bytes fli_file(uint16_t magic, uint16_t frames, uint16_t w, uint16_t h, const std::vector<Bytes>& chunks,
               uint16_t speed = 5);

// Subchunk data: every colour in one packet (components x 4 when
// `eight_bit`, for type 4), a run-length full frame (type 15), and the
// byte-oriented delta (type 12) from `before` to `after`.
Bytes fli_colour_data(const Palette& pal, bool eight_bit);
Bytes fli_run_length_data(const std::vector<uint8_t>& pixels, int w, int h);
Bytes fli_delta_data(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int w, int h);

// An animation of these frames (all w x h, row-major): the first frame in
// full, the others as deltas, colours wherever the palette changed. FLC
// files (magic 0xAF12) carry 8-bit colour packets, FLI files 6-bit ones.
Bytes fli_animation(const std::vector<Graphic>& frames, const std::vector<Palette>& palettes, bool flc,
                    uint16_t speed = 5);

// mkres fli OUT.fli|OUT.flc FRAME.png...
int cmd_fli(const std::vector<std::string>& args);

}  // namespace mkres
