// Reading a world file into the engine tables. Every count and index is
// checked against the bytes and tables before anything is built: a file
// that fails a check is refused as a bad world (the deferred error 160),
// with one line on standard error saying what was wrong, and the world is
// left empty.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "mode8/engine.h"

namespace ornqx {
namespace {

using namespace world;

constexpr uint8_t kMagic[8] = {'w', 'l', 'd', 0x1A, 0x0D, 0x0A, 0x01, 0x00};
constexpr size_t kHeaderBytes = 12;     // magic and the editor block's length
constexpr size_t kCountsBytes = 12;     // the unread word and the four counts
// These are sizes on disk, used as strides, and not the sizes of the engine's structs. lay_out
// checks whole sections only, so a field read from a record must end inside its stride: the last
// wall field starts at 40, takes 2 bytes and ends at 42 of 44.
constexpr size_t kPointBytes = 16, kSectorBytes = 36, kWallBytes = 44, kFlagBytes = 12;
constexpr size_t kWorldBlockBytes = 66; // name .. the angle value at 64
constexpr size_t kNameBytes = 24;
constexpr int kMaxFade = kLightLevels - 1;

// Where the fields sit inside each record.
namespace point_field {
constexpr size_t kind = 0, x = 4, y = 8, link = 14;
}
namespace sector_field {
constexpr size_t flags = 0, floor = 4, ceiling = 6, link_a = 8, link_b = 10, floor_texture = 12,
                 ceiling_texture = 16, fade = 30;
}
namespace wall_field {
constexpr size_t flags = 0, point1 = 4, point2 = 6, front = 8, back = 10, upper = 12, middle = 16, lower = 20,
                 fade = 34, texture_x = 36, texture_y = 38, extra_offset = 40;
}
namespace flag_field {
constexpr size_t x = 0, y = 4, number = 8;
}
namespace world_field {
constexpr size_t sky = 40, values = 58, angle = 64;
}

// The editor block may have any length, so a field can sit at an odd address. Copying the bytes
// avoids a misaligned read, and the value is taken in the machine's own byte order.
int32_t i32(const uint8_t* b) { int32_t v; std::memcpy(&v, b, 4); return v; }
int16_t i16(const uint8_t* b) { int16_t v; std::memcpy(&v, b, 2); return v; }
uint16_t u16(const uint8_t* b) { uint16_t v; std::memcpy(&v, b, 2); return v; }

// A fade read from a file or given by a program, kept a row of the light
// table.
int16_t fade_of(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, kMaxFade)); }

// One section of equal records: record i is `size` bytes at `first + size * i`.
struct Records {
  // Borrowed from the image given to the loader, so it is good only while those bytes live.
  const uint8_t* first = nullptr;
  size_t size = 0;
  int32_t count = 0;
  // No range check here: i must be below count. With 44-byte walls, record 3 starts 132 bytes
  // after the first.
  const uint8_t* operator[](int32_t i) const { return first + size * static_cast<size_t>(i); }
};

// Where each section starts, once the counts are known to fit the file.
struct Layout {
  Records points{nullptr, kPointBytes}, sectors{nullptr, kSectorBytes}, walls{nullptr, kWallBytes},
      flags{nullptr, kFlagBytes};
  const uint8_t* world = nullptr;
};

// The sections fit the bytes. False with the reason otherwise.
bool lay_out(std::span<const uint8_t> b, Layout& l, std::string& why) {
  if (b.size() < sizeof kMagic || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
    why = "it does not start with the world file signature";
    return false;
  }
  // A file of 8 to 11 bytes can pass the signature test, but the length read next needs bytes 8 to
  // 11.
  if (b.size() < kHeaderBytes) {
    why = "it ends inside its header";
    return false;
  }
  // The checks subtract from the size instead of adding to the length, so nothing can wrap. In a
  // file of 100 bytes, 88 follow the header, and an editor block of up to 76 still leaves the 12
  // that the counts need.
  const int32_t editor = i32(b.data() + 8);
  if (editor < 0 || static_cast<size_t>(editor) > b.size() - kHeaderBytes ||
      b.size() - kHeaderBytes - static_cast<size_t>(editor) < kCountsBytes) {
    why = "its editor block of " + std::to_string(editor) + " bytes leaves no room for the counts";
    return false;
  }
  const uint8_t* counts = b.data() + kHeaderBytes + editor + 4;
  Records* tables[] = {&l.points, &l.sectors, &l.walls, &l.flags};
  // The counts are 16-bit, in the order of the tables array, so no table exceeds 32767 records and
  // a record's number fits the int16_t index fields.
  for (int t = 0; t < 4; ++t) tables[t]->count = i16(counts + 2 * t);
  // This has to come before the products below, where a negative count would turn into a huge
  // unsigned size.
  if (l.points.count < 0 || l.sectors.count < 0 || l.walls.count < 0 || l.flags.count < 0) {
    why = "a count is negative";
    return false;
  }
  // Listed in file order, since each section starts where the one before it ends. The double
  // pointer lets the loop fill in the Layout directly.
  struct Section {
    const char* name;
    size_t bytes;
    const uint8_t** first;
  } sections[] = {{"points", kPointBytes * l.points.count, &l.points.first},
                  {"sectors", kSectorBytes * l.sectors.count, &l.sectors.first},
                  {"walls", kWallBytes * l.walls.count, &l.walls.first},
                  {"flags", kFlagBytes * l.flags.count, &l.flags.first},
                  {"world block", kWorldBlockBytes, &l.world}};
  // The editor check has already reserved the counts, so this starts no further than the end of
  // the file. Each pass moves on only by bytes known to be there, which keeps the subtraction in
  // the loop from wrapping. Bytes after the world block are ignored.
  size_t at = kHeaderBytes + editor + kCountsBytes;
  for (Section& s : sections) {
    if (b.size() - at < s.bytes) {
      why = std::string("it ends inside its ") + s.name + " (the counts promise more than the file holds)";
      return false;
    }
    *s.first = b.data() + at;
    at += s.bytes;
  }
  return true;
}

// Where a reference is optional, every negative value means none, not just -1. With a count of 0
// even index 0 is bad, so a wall in a file without points is refused.
bool bad_index(int32_t v, int32_t count, bool negative_is_none) {
  return v >= count || (v < 0 && !negative_is_none);
}

// Every reference in the records names an entry of its table.
bool check_indices(const Layout& l, std::string& why) {
  char line[160];
  for (int32_t i = 0; i < l.points.count; ++i) {
    const int32_t link = i16(l.points[i] + point_field::link);
    if (bad_index(link, l.points.count, true)) {
      std::snprintf(line, sizeof line, "point %d links to point %d of %d", i, link, l.points.count);
      why = line;
      return false;
    }
  }
  for (int32_t i = 0; i < l.sectors.count; ++i) {
    for (size_t field : {sector_field::link_a, sector_field::link_b}) {
      const int32_t link = i16(l.sectors[i] + field);
      if (bad_index(link, l.sectors.count, true)) {
        std::snprintf(line, sizeof line, "sector %d links to sector %d of %d", i, link, l.sectors.count);
        why = line;
        return false;
      }
    }
  }
  for (int32_t i = 0; i < l.walls.count; ++i) {
    const uint8_t* r = l.walls[i];
    const int32_t p1 = i16(r + wall_field::point1), p2 = i16(r + wall_field::point2);
    const int32_t front = i16(r + wall_field::front), back = i16(r + wall_field::back);
    const int32_t points = l.points.count, sectors = l.sectors.count;
    // Stays null while all four references hold; otherwise it names the first bad one. A front
    // sector is required, while a negative back sector is accepted and makes the wall one-sided.
    const char* what = nullptr;
    int32_t value = 0, count = 0;
    if (bad_index(p1, points, false)) what = "point", value = p1, count = points;
    else if (bad_index(p2, points, false)) what = "point", value = p2, count = points;
    else if (bad_index(front, sectors, false)) what = "front sector", value = front, count = sectors;
    else if (bad_index(back, sectors, true)) what = "back sector", value = back, count = sectors;
    if (what) {
      std::snprintf(line, sizeof line, "wall %d names %s %d of %d", i, what, value, count);
      why = line;
      return false;
    }
  }
  return true;
}

// Measured between the whole parts of the coordinates, so fractions of a unit do not count. The
// squares need 64 bits: 50000 along both axes sums to 5000000000, which is past what long_sqrt can
// take and goes through the floating-point root.
Fixed wall_length(const Wall& w) {
  const int64_t dx = int64_t{whole_part(w.p2->x)} - whole_part(w.p1->x);
  const int64_t dy = int64_t{whole_part(w.p2->y)} - whole_part(w.p1->y);
  const uint64_t sum = static_cast<uint64_t>(dx * dx + dy * dy);
  const uint32_t root = sum <= UINT32_MAX ? long_sqrt(static_cast<uint32_t>(sum))
                                          : static_cast<uint32_t>(std::sqrt(static_cast<double>(sum)));
  return to_fixed(static_cast<int32_t>(root));
}

}  // namespace

// Fills a copy of what the wall says now, which goes stale when an end point moves until
// replace_walls_at writes it again. The wall's length must already be up to date, and only three
// of its flag bits are carried over.
void place_wall(Wall& w, WallPlacement& at) {
  at.wall = &w;
  at.front = w.front;
  at.back = w.back;
  at.flags = w.flags & (wall_flag::two_sided | wall_flag::impassable | wall_flag::skip_location);
  at.length = w.length;
  at.x1 = w.p1->x, at.y1 = w.p1->y;
  at.lo_x = std::min(w.p1->x, w.p2->x), at.hi_x = std::max(w.p1->x, w.p2->x);
  at.lo_y = std::min(w.p1->y, w.p2->y), at.hi_y = std::max(w.p1->y, w.p2->y);
  // The direction runs from p1 to p2, so swapping the ends turns it around. Its fraction is
  // dropped before the cosine and sine are taken, so they fit the whole-numbered angle and not the
  // exact slope.
  const int32_t dir = whole_part(fix_itan(static_cast<Fixed>(int64_t{w.p2->x} - w.p1->x),
                                          static_cast<Fixed>(int64_t{w.p2->y} - w.p1->y)));
  at.cos = fix_cos(dir);
  at.sin = fix_sin(dir);
}

namespace {

void build_points(Player& p, const Records& points) {
  Mode8& m = p.mode8;
  for (int32_t i = 0; i < points.count; ++i) {
    Point& pt = m.points.add();
    pt.kind = i32(points[i] + point_field::kind);
    pt.x = to_fixed(i32(points[i] + point_field::x));
    pt.y = to_fixed(i32(points[i] + point_field::y));
  }
  // Links once every point exists.
  for (int32_t i = 0; i < points.count; ++i) {
    // A point may link to a later one, say 0 to 5, whose entry did not exist during the first
    // pass. The address is kept, so entries must stay where they are in the table.
    const int32_t link = i16(points[i] + point_field::link);
    if (link >= 0) m.points[i].link = &m.points[link];
  }
  m.world_points = points.count;
}

void build_sectors(Player& p, const Records& sectors) {
  Mode8& m = p.mode8;
  for (int32_t i = 0; i < sectors.count; ++i) {
    const uint8_t* r = sectors[i];
    Sector& s = m.sectors.add();
    s.flags = i32(r + sector_field::flags);
    s.floor = to_fixed(i16(r + sector_field::floor));
    s.ceiling = to_fixed(i16(r + sector_field::ceiling));
    // A code of 0, a graphic that is not found or one of unusable size gives a null texture, and
    // the sector is kept all the same.
    s.floor_texture = surface_texture(p, i32(r + sector_field::floor_texture));
    s.ceiling_texture = surface_texture(p, i32(r + sector_field::ceiling_texture));
    // Read as unsigned, so the bytes FF FF give 65535 and clamp to kMaxFade; read as signed they
    // would be -1 and clamp to 0.
    s.fade = fade_of(u16(r + sector_field::fade));
    s.index = static_cast<int16_t>(i);
  }
  // Links once every sector exists.
  for (int32_t i = 0; i < sectors.count; ++i) {
    const int16_t a = i16(sectors[i] + sector_field::link_a), c = i16(sectors[i] + sector_field::link_b);
    if (a >= 0) m.sectors[i].link_a = &m.sectors[a];
    if (c >= 0) m.sectors[i].link_b = &m.sectors[c];
  }
}

// Needs the points and sectors in place, because it stores their addresses. The indices are used
// unchecked here and rely on check_indices having passed.
void build_walls(Player& p, const Records& walls) {
  Mode8& m = p.mode8;
  for (int32_t i = 0; i < walls.count; ++i) {
    const uint8_t* r = walls[i];
    Wall& w = m.walls.add();
    w.flags = i32(r + wall_field::flags);
    w.p1 = &m.points[i16(r + wall_field::point1)];
    w.p2 = &m.points[i16(r + wall_field::point2)];
    w.front = &m.sectors[i16(r + wall_field::front)];
    const int16_t back = i16(r + wall_field::back);
    w.back = back >= 0 ? &m.sectors[back] : nullptr;
    // Must follow the two end points, which it reads.
    w.length = wall_length(w);
    w.upper = surface_texture(p, i32(r + wall_field::upper));
    w.middle = surface_texture(p, i32(r + wall_field::middle));
    w.lower = surface_texture(p, i32(r + wall_field::lower));
    w.fade = fade_of(u16(r + wall_field::fade));
    w.texture_x = to_fixed(i16(r + wall_field::texture_x));
    w.texture_y = to_fixed(i16(r + wall_field::texture_y));
    w.extra_offset = to_fixed(i16(r + wall_field::extra_offset));
    w.index = static_cast<int16_t>(i);
  }
}

// Flags refer to no other table, so they need no index check and no second pass.
void build_flags(Player& p, const Records& records) {
  std::vector<Flag>& flags = p.mode8.flags;
  flags.reserve(static_cast<size_t>(records.count));
  for (int32_t i = 0; i < records.count; ++i) {
    const uint8_t* r = records[i];
    flags.push_back(Flag{to_fixed(i32(r + flag_field::x)), to_fixed(i32(r + flag_field::y)),
                         i32(r + flag_field::number)});
  }
}

void read_world_block(Player& p, const uint8_t* r) {
  WorldRecord& w = p.mode8.record;
  // Stops at the first zero byte or after 23 bytes, so a name that fills all 24 loses its last
  // byte to the terminator.
  size_t n = 0;
  while (n < kNameBytes - 1 && r[n]) ++n;
  std::memcpy(w.name, r, n);
  w.name[n] = 0;
  w.sky = sprite_texture(p, i32(r + world_field::sky), p.mode8.graphic_file);
  for (int i = 0; i < 3; ++i) w.values[i] = to_fixed(i16(r + world_field::values + 2 * i));
  // Multiplied before dividing to keep precision: 45 becomes 23040 / 90 = 256, whereas 512 / 90
  // taken first would be 5 and give 225. What remains is cut toward zero, so 1 becomes 5.
  w.angle_value = to_fixed(i16(r + world_field::angle) * 512 / 90);
}

// Each sector's list: the walls, in wall order, that have it on either side.
void build_wall_lists(Mode8& m) {
  // Counts first, then hands each sector its start in one shared array, then fills. With wall A
  // between sectors 0 and 1 and wall B only on sector 1, the counts are 1 and 2, the starts 0 and
  // 1, and the array reads A, A, B.
  std::vector<int32_t> count(static_cast<size_t>(m.sectors.count()), 0);
  for (int i = 0; i < m.walls.count(); ++i) {
    const Wall& w = m.walls[i];
    ++count[static_cast<size_t>(w.front->index)];
    // A wall with the same sector on both sides is listed once; the fill below applies the same
    // test, and the two must agree or the lists would overlap.
    if (w.back && w.back != w.front) ++count[static_cast<size_t>(w.back->index)];
  }
  // Two slots per wall is the most that can be needed, and the unused tail stays null. The sectors
  // point into this array, so resizing it later would leave them dangling.
  m.sector_walls.assign(static_cast<size_t>(m.walls.count()) * 2, nullptr);
  // Runs parallel to sector_walls: a slot number finds both the wall and its placement.
  m.sector_wall_places.assign(m.sector_walls.size(), WallPlacement{});
  size_t at = 0;
  for (int s = 0; s < m.sectors.count(); ++s) {
    m.sectors[s].walls = m.sector_walls.data() + at;
    at += static_cast<size_t>(count[static_cast<size_t>(s)]);
  }
  for (int i = 0; i < m.walls.count(); ++i) {
    Wall& w = m.walls[i];
    Sector* sides[2] = {w.front, w.back != w.front ? w.back : nullptr};
    for (Sector* s : sides) {
      if (!s) continue;
      // wall_count serves as the fill position and ends as the length of the list, so it must be 0
      // for every sector before this loop.
      const size_t slot = static_cast<size_t>(s->walls - m.sector_walls.data() + s->wall_count++);
      m.sector_walls[slot] = &w;
      place_wall(w, m.sector_wall_places[slot]);
    }
  }
}

// The parts every world has, even one refused: the view, the sky and the
// engine palette.
void finish_world(Player& p) {
  Mode8& m = p.mode8;
  // run_views draws nothing while active_view is null, and clear_world leaves it so.
  View& v = m.views.add();
  v.fog_range = to_fixed(100);
  m.active_view = &v;
  // Covers a refused file, a sky code of 0 and a sky graphic that was not found. Code -1 needs no
  // graphic, so the sky is not null afterwards.
  if (!m.record.sky) m.record.sky = sprite_texture(p, -1, m.graphic_file);
  // Comes before the scale because it settles the width: a graphic that cannot be found becomes a
  // placeholder 2 wide.
  sprite_pixels(p, *m.record.sky);
  m.record.sky_scale = fix_quotient(to_fixed(m.record.sky->width), to_fixed(kSkyAngle));
  std::memcpy(m.palette.colours, p.palette.rgb, sizeof m.palette.colours);
  m.palette.levels = kLightLevels;
  // The table follows the fog colour the program has set, if any; the first
  // view without one makes it black fog.
  if (m.fog_r >= 0) set_fog_table(p, true, m.fog_r, m.fog_g, m.fog_b);
  else set_fog_table(p, false, 0, 0, 0);
  // The bands are rebuilt by the next find_sector, not here.
  m.locator_dirty = true;
}

}  // namespace

// Replaces the world's contents only; load_world deals with the processes' objects, the view
// regions and the initialised mark.
void load_world_image(Player& p, std::span<const uint8_t> image, int32_t graphic_file) {
  Mode8& m = p.mode8;
  try {
    clear_world(p);
    // Set before any building, since surface_texture looks codes up in this file.
    m.graphic_file = graphic_file;
    Layout l;
    std::string why;
    // The order matters: check_indices reads through the section pointers that lay_out fills in,
    // and is skipped when that fails.
    if (!lay_out(image, l, why) || !check_indices(l, why)) {
      std::fprintf(stderr, "ornqx: world file refused: %s\n", why.c_str());
      record_world_error(p, error::bad_world_file);
    } else {
      build_points(p, l.points);
      build_sectors(p, l.sectors);
      build_walls(p, l.walls);
      build_flags(p, l.flags);
      read_world_block(p, l.world);
      build_wall_lists(m);
    }
    finish_world(p);
  } catch (const std::bad_alloc&) {
    // Memory can run out halfway through the build, so the partly filled tables are emptied before
    // the fatal error is raised.
    world_out_of_memory(p);
  }
}

void load_world(Player& p, std::span<const uint8_t> image, int32_t graphic_file) {
  Mode8& m = p.mode8;
  // Done while the old world still stands, because loading releases the table that holds the
  // objects.
  if (m.initialised) destroy_all_objects(p);
  load_world_image(p, image, graphic_file);
  // A negative region makes run_views skip the slot, so no view is drawn until one is given a
  // region again.
  for (int32_t& region : m.view_region) region = -1;
  m.initialised = true;
}

// To be called after the point has moved. Walls are matched by the point's address, so other
// points moved along the same chain each need their own call.
void replace_walls_at(Player& p, const Point& moved) {
  Mode8& m = p.mode8;
  for (int i = 0; i < m.walls.count(); ++i) {
    Wall& w = m.walls[i];
    if (w.p1 == &moved || w.p2 == &moved) w.length = wall_length(w);
  }
  // The lengths are renewed first because place_wall copies them. A two-sided wall can hold two
  // slots, so the whole array is walked, its null tail included.
  for (size_t i = 0; i < m.sector_walls.size(); ++i) {
    Wall* w = m.sector_walls[i];
    if (w && (w->p1 == &moved || w->p2 == &moved)) place_wall(*w, m.sector_wall_places[i]);
  }
  // The bands depend on the walls' vertical extents, which the move may have changed.
  m.locator_dirty = true;
}

}  // namespace ornqx
