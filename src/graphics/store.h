// The graphic store: the file table `g` (files 0..63, graphic codes), the
// graphic record and its lookup.
//
// A graphic record is a block of bytes: code (int32 at 0), length (4),
// width (52), height (56), num_points (60), points (64, int16 x/y pairs),
// then width x height palette indices (0 transparent).
#pragma once
#include <cstdint>
#include <cstring>

namespace ornqx {

struct Player;

struct GraphicStore {
};

void init_graphic_store(Player& p);

namespace grec {
inline int32_t get32(const uint8_t* r, int off) { int32_t v; std::memcpy(&v, r + off, 4); return v; }
inline int32_t width(const uint8_t* r) { return get32(r, 52); }
inline int32_t height(const uint8_t* r) { return get32(r, 56); }
inline int32_t num_points(const uint8_t* r) { return get32(r, 60); }
inline const uint8_t* pixels(const uint8_t* r) { return r + 64 + 4 * num_points(r); }
}  // namespace grec

// The usual check order: file outside 0..63 -> 109, bad code -> 110, no
// file loaded -> 111, no such graphic -> 121. Null when the error was ignored.
uint8_t* graphic_lookup(Player& p, int32_t file, int32_t code);

}  // namespace ornqx
