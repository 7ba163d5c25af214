// The graphic store: the file table `g` (files 0..63, graphic codes), the
// graphic record and its lookup, run-time graphics of file 0 (codes
// 1000..1999), and the loaders of graphic and palette files.
//
// A graphic record is a block of bytes: code (int32 at 0), length (4),
// width (52), height (56), num_points (60), points (64, int16 x/y pairs),
// then width x height palette indices (0 transparent). Records of an FPG
// file are used in place inside the loaded file image; a run-time graphic
// is the tail of its own block, starting 1330 bytes into it.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr int kGraphicFiles = 64;
inline constexpr int32_t kFile0Codes = 2000;     // codes 0..1999 of file 0
inline constexpr int32_t kFileCodes = 1000;      // codes 0..999 of files 1..63
inline constexpr int32_t kFirstRuntimeCode = 1000;
inline constexpr int32_t kRuntimeCodes = 1000;   // 1000..1999
inline constexpr int kRuntimeRecordOffset = 1330;  // record start inside a run-time block
inline constexpr int kRecordHeader = 64;           // bytes before the control points
// Largest width or height a graphic may have, whatever made it: keeps every
// painter's coordinate arithmetic far from overflow.
inline constexpr int32_t kMaxGraphicSide = 32768;

struct GraphicFile {
  std::vector<uint8_t> fpg;   // the loaded FPG file image; empty = slot free
  std::vector<uint8_t*> records;  // code table (record pointers); empty = no table
  bool loaded() const { return !fpg.empty(); }
  bool has_table() const { return !records.empty(); }
};

struct GraphicStore {
  GraphicFile g[kGraphicFiles];
  int32_t next_map_code = kFirstRuntimeCode;
  int32_t max_code = kFile0Codes;  // exclusive code bound of the file in hand
  // Blocks owning the run-time graphics, index = code - 1000.
  std::vector<uint8_t> map_blocks[kRuntimeCodes];
  // Palette of the PCX picture decoded last (0..63), when it had one.
  uint8_t pcx_palette[768] = {};
  bool has_pcx_palette = false;
};

// Start-up: empty file table, file 0's 2000-entry table, next_map_code 1000.
void init_graphic_store(Player& p);
// Exit: every file and run-time graphic released.
void free_graphic_store(Player& p);

namespace grec {
inline int32_t get32(const uint8_t* r, int off) { int32_t v; std::memcpy(&v, r + off, 4); return v; }
inline void set32(uint8_t* r, int off, int32_t v) { std::memcpy(r + off, &v, 4); }
inline uint16_t get16(const uint8_t* r, int off) { uint16_t v; std::memcpy(&v, r + off, 2); return v; }
inline void set16(uint8_t* r, int off, uint16_t v) { std::memcpy(r + off, &v, 2); }
inline int32_t code(const uint8_t* r) { return get32(r, 0); }
inline int32_t length(const uint8_t* r) { return get32(r, 4); }
inline int32_t width(const uint8_t* r) { return get32(r, 52); }
inline int32_t height(const uint8_t* r) { return get32(r, 56); }
inline int32_t num_points(const uint8_t* r) { return get32(r, 60); }
inline const uint8_t* points(const uint8_t* r) { return r + kRecordHeader; }
inline uint8_t* pixels(uint8_t* r) { return r + kRecordHeader + 4 * num_points(r); }
inline const uint8_t* pixels(const uint8_t* r) { return r + kRecordHeader + 4 * num_points(r); }
// Control point i as unsigned 16-bit values (the caller checks i < num_points).
inline uint16_t point_x(const uint8_t* r, int i) { return get16(r, kRecordHeader + 4 * i); }
inline uint16_t point_y(const uint8_t* r, int i) { return get16(r, kRecordHeader + 4 * i + 2); }
// The centre: point 0, or (width / 2, height / 2) when there is no point 0
// or its x is 0xFFFF.
inline void centre(const uint8_t* r, int32_t& cx, int32_t& cy) {
  if (num_points(r) > 0 && point_x(r, 0) != 0xFFFF) {
    cx = point_x(r, 0);
    cy = point_y(r, 0);
  } else {
    cx = width(r) / 2;
    cy = height(r) / 2;
  }
}
}  // namespace grec

// The usual check order: file outside 0..63 -> 109, bad code -> 110, no
// file loaded -> 111, no such graphic -> 121. Sets max_code for the file.
// Null when the error was ignored.
uint8_t* graphic_lookup(Player& p, int32_t file, int32_t code);

// Makes a run-time graphic: a new block whose record, 1330 bytes in, has the
// given width, height and number of control points (all points and pixels
// 0; code and length 0), stored at the next free code of file 0. Returns the
// code and sets *record; 0 after error 100 (no memory, or all 1000 run-time
// codes in use), when nothing is kept. The caller checks w, h >= 1.
int32_t new_runtime_graphic(Player& p, int32_t w, int32_t h, int32_t n, uint8_t** record = nullptr);
// Stores an existing block (record at 1330) at the next free run-time code;
// 0 after error 100, the block then released.
int32_t store_runtime_block(Player& p, std::vector<uint8_t>&& block);
// Frees run-time graphic `code` if there is one; anything else is ignored.
void unload_runtime_graphic(Player& p, int32_t code);

// Loaders as the built-ins run them (the name is read through the resource
// lookup). Results as the built-ins': a file number, a code, 0 after an
// ignored error.
int32_t load_fpg(Player& p, std::string_view name);
int32_t load_map(Player& p, std::string_view name);
int32_t load_pal(Player& p, std::string_view name);
// Ends a forced palette (`off`), or loads one from `name` and remaps every
// later graphic and font to it. 1 when a palette was forced.
int32_t force_pal(Player& p, bool off, std::string_view name);
void unload_fpg(Player& p, int32_t file);
int32_t new_map(Player& p, int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t colour);

// The same loaders over a file image already in hand (tests, fuzzing).
int32_t load_fpg_image(Player& p, std::vector<uint8_t>&& image);
int32_t load_map_image(Player& p, std::vector<uint8_t>&& image);
int32_t load_pal_image(Player& p, std::vector<uint8_t>& image);
// The palette a palette, graphic, font or PCX file carries (0..255 per
// component as stored, PCX components already shifted to 6 bits); false
// when the file is none of these or too short to hold it.
bool palette_of_file(const std::vector<uint8_t>& image, uint8_t (&out)[768]);

}  // namespace ornqx
