// A world file held as its records, field by field, between the text
// description (world_parse.cpp, world_print.cpp) and the file's bytes
// (world_layout.cpp). Every field keeps the value and type it has in the
// file, and the bytes the player does not read travel along in `unread`, so
// that any well-formed file survives bytes -> records -> bytes unchanged.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mkres {

// Wall flag bits.
constexpr int32_t kWallTwoSided = 1 << 0;    // has an opening to the back sector
constexpr int32_t kWallSolid = 1 << 1;       // impassable even when two-sided
constexpr int32_t kWallSkipLocate = 1 << 2;  // ignored by point location on request
constexpr int32_t kWallTranslucent = 1 << 3; // middle texture drawn see-through
// Their names in the text description.
struct WallFlagName {
  const char* name;
  int32_t bit;
};
inline constexpr WallFlagName kWallFlagNames[] = {
    {"two_sided", kWallTwoSided}, {"solid", kWallSolid}, {"skip_locate", kWallSkipLocate},
    {"translucent", kWallTranslucent}};

// Record sizes in the file.
constexpr size_t kMagicSize = 8;
constexpr size_t kPointSize = 16;
constexpr size_t kSectorSize = 36;
constexpr size_t kWallSize = 44;
constexpr size_t kFlagSize = 12;
constexpr size_t kWorldBlockSize = 66;  // up to and including the angle
constexpr size_t kWorldNameField = 24;  // the name and its NUL fit in here

// Bytes of each record the player skips (see world_layout.cpp for where).
constexpr size_t kPointUnread = 2;
constexpr size_t kSectorUnread = 14;
constexpr size_t kWallUnread = 12;
constexpr size_t kHeaderUnread = 4;

struct WorldPoint {
  int32_t kind = 0;
  int32_t x = 0, y = 0;  // whole world units, y grows northward
  int16_t link = -1;     // point index; negative: none
  std::vector<uint8_t> unread = std::vector<uint8_t>(kPointUnread, 0);
};

struct WorldSector {
  int32_t flags = 0;
  int16_t floor = 0, ceiling = 0;
  int16_t link_a = -1, link_b = -1;  // sector indices; negative: none
  int32_t floor_texture = 0, ceiling_texture = 0;  // graphic codes; 0: none
  uint16_t fade = 0;  // 0 full light ... 15 darkest
  std::vector<uint8_t> unread = std::vector<uint8_t>(kSectorUnread, 0);
};

struct WorldWall {
  int32_t flags = 0;
  int16_t point1 = 0, point2 = 0;
  int16_t front = 0, back = -1;  // sector indices; negative back: one-sided
  int32_t upper_texture = 0, middle_texture = 0, lower_texture = 0;
  uint16_t fade = 0;
  int16_t x_offset = 0, y_offset = 0, extra_offset = 0;
  std::vector<uint8_t> unread = std::vector<uint8_t>(kWallUnread, 0);
};

struct WorldFlag {
  int32_t x = 0, y = 0;  // program orientation: y grows downward
  int32_t number = 0;
};

struct World {
  std::vector<uint8_t> editor;  // the editor block, skipped by the player
  std::vector<uint8_t> header_unread = std::vector<uint8_t>(kHeaderUnread, 0);
  std::vector<WorldPoint> points;
  std::vector<WorldSector> sectors;
  std::vector<WorldWall> walls;
  std::vector<WorldFlag> flags;
  std::string name;  // at most 23 bytes
  int32_t sky_texture = 0;
  int16_t values[3] = {0, 0, 0};
  int16_t angle = 0;  // degrees
  // The world block's skipped bytes: those after the name's NUL, then
  // 24..39 and 44..57; their count depends on the name's length. Empty:
  // all of them zero.
  std::vector<uint8_t> world_unread;
  std::vector<uint8_t> trailing;  // bytes after the world block
};

// Skipped bytes of the world block for a name of `name_length` bytes.
size_t world_unread_size(size_t name_length);

// The file image; the world must be consistent (name length, unread sizes).
std::vector<uint8_t> world_file_bytes(const World& world);
// The records of a file image; throws WorldFileError (world_text.h) when the
// bytes are not a world file or end before what they announce.
World read_world_file(std::span<const uint8_t> bytes);

// Text description -> records (throws WorldTextError), records -> text.
World parse_world_text(std::string_view text);
std::string world_text(const World& world);

// What in a world loads but is probably a mistake ("wall 3: it has a back
// sector but not the two_sided flag ..."), one line each, by record index.
std::vector<std::string> world_warnings(const World& world);

// A top-down picture of the map, `size` pixels on its longer side (plus a
// margin): row-major colour indices of the kMap* colours below.
enum MapColour : uint8_t {
  kMapBackground = 0,
  kMapOneSided = 1,
  kMapTwoSided = 2,
  kMapSolid = 3,
  kMapPoint = 4,
  kMapFlag = 5,
};
struct WorldMapImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};
WorldMapImage draw_world_map(const World& world, int size);

}  // namespace mkres
