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
constexpr size_t kPointBytes = 16, kSectorBytes = 36, kWallBytes = 44, kFlagBytes = 12;
constexpr size_t kWorldBlockBytes = 66; // name .. the angle value at 64
constexpr size_t kNameBytes = 24;
constexpr int kMaxFade = kLightLevels - 1;

int32_t i32(const uint8_t* b) { int32_t v; std::memcpy(&v, b, 4); return v; }
int16_t i16(const uint8_t* b) { int16_t v; std::memcpy(&v, b, 2); return v; }
uint16_t u16(const uint8_t* b) { uint16_t v; std::memcpy(&v, b, 2); return v; }

// A fade read from a file or given by a program, kept a row of the light
// table.
int16_t fade_of(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, kMaxFade)); }

// Where each section starts, once the counts are known to fit the file.
struct Layout {
  int32_t points = 0, sectors = 0, walls = 0, flags = 0;
  size_t point_at = 0, sector_at = 0, wall_at = 0, flag_at = 0, world_at = 0;
};

// The sections fit the bytes. False with the reason otherwise.
bool lay_out(std::span<const uint8_t> b, Layout& l, std::string& why) {
  if (b.size() < sizeof kMagic || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
    why = "it does not start with the world file signature";
    return false;
  }
  if (b.size() < kHeaderBytes) {
    why = "it ends inside its header";
    return false;
  }
  const int32_t editor = i32(b.data() + 8);
  if (editor < 0 || static_cast<size_t>(editor) > b.size() - kHeaderBytes ||
      b.size() - kHeaderBytes - static_cast<size_t>(editor) < kCountsBytes) {
    why = "its editor block of " + std::to_string(editor) + " bytes leaves no room for the counts";
    return false;
  }
  const uint8_t* counts = b.data() + kHeaderBytes + editor + 4;
  l.points = i16(counts), l.sectors = i16(counts + 2), l.walls = i16(counts + 4), l.flags = i16(counts + 6);
  if (l.points < 0 || l.sectors < 0 || l.walls < 0 || l.flags < 0) {
    why = "a count is negative";
    return false;
  }
  struct Section {
    const char* name;
    size_t bytes;
    size_t* at;
  } sections[] = {{"points", kPointBytes * l.points, &l.point_at},
                  {"sectors", kSectorBytes * l.sectors, &l.sector_at},
                  {"walls", kWallBytes * l.walls, &l.wall_at},
                  {"flags", kFlagBytes * l.flags, &l.flag_at},
                  {"world block", kWorldBlockBytes, &l.world_at}};
  size_t at = kHeaderBytes + editor + kCountsBytes;
  for (Section& s : sections) {
    if (b.size() - at < s.bytes) {
      why = std::string("it ends inside its ") + s.name + " (the counts promise more than the file holds)";
      return false;
    }
    *s.at = at;
    at += s.bytes;
  }
  return true;
}

bool bad_index(int32_t v, int32_t count, bool negative_is_none) {
  return v >= count || (v < 0 && !negative_is_none);
}

// Every reference in the records names an entry of its table.
bool check_indices(std::span<const uint8_t> b, const Layout& l, std::string& why) {
  char line[160];
  for (int32_t i = 0; i < l.points; ++i) {
    const int32_t link = i16(b.data() + l.point_at + kPointBytes * i + 14);
    if (bad_index(link, l.points, true)) {
      std::snprintf(line, sizeof line, "point %d links to point %d of %d", i, link, l.points);
      why = line;
      return false;
    }
  }
  for (int32_t i = 0; i < l.sectors; ++i) {
    const uint8_t* r = b.data() + l.sector_at + kSectorBytes * i;
    for (int off : {8, 10}) {
      if (bad_index(i16(r + off), l.sectors, true)) {
        std::snprintf(line, sizeof line, "sector %d links to sector %d of %d", i, i16(r + off), l.sectors);
        why = line;
        return false;
      }
    }
  }
  for (int32_t i = 0; i < l.walls; ++i) {
    const uint8_t* r = b.data() + l.wall_at + kWallBytes * i;
    const int32_t p1 = i16(r + 4), p2 = i16(r + 6), front = i16(r + 8), back = i16(r + 10);
    const char* what = nullptr;
    int32_t value = 0, count = 0;
    if (bad_index(p1, l.points, false)) what = "point", value = p1, count = l.points;
    else if (bad_index(p2, l.points, false)) what = "point", value = p2, count = l.points;
    else if (bad_index(front, l.sectors, false)) what = "front sector", value = front, count = l.sectors;
    else if (bad_index(back, l.sectors, true)) what = "back sector", value = back, count = l.sectors;
    if (what) {
      std::snprintf(line, sizeof line, "wall %d names %s %d of %d", i, what, value, count);
      why = line;
      return false;
    }
  }
  return true;
}

Fixed wall_length(const Wall& w) {
  const int64_t dx = int64_t{whole_part(w.p2->x)} - whole_part(w.p1->x);
  const int64_t dy = int64_t{whole_part(w.p2->y)} - whole_part(w.p1->y);
  const uint64_t sum = static_cast<uint64_t>(dx * dx + dy * dy);
  const uint32_t root = sum <= UINT32_MAX ? long_sqrt(static_cast<uint32_t>(sum))
                                          : static_cast<uint32_t>(std::sqrt(static_cast<double>(sum)));
  return to_fixed(static_cast<int32_t>(root));
}

}  // namespace

void place_wall(Wall& w, WallPlacement& at) {
  at.wall = &w;
  at.front = w.front;
  at.back = w.back;
  at.flags = w.flags & (wall_flag::two_sided | wall_flag::impassable | wall_flag::skip_location);
  at.length = w.length;
  at.x1 = w.p1->x, at.y1 = w.p1->y;
  at.lo_x = std::min(w.p1->x, w.p2->x), at.hi_x = std::max(w.p1->x, w.p2->x);
  at.lo_y = std::min(w.p1->y, w.p2->y), at.hi_y = std::max(w.p1->y, w.p2->y);
  const int32_t dir = whole_part(fix_itan(static_cast<Fixed>(int64_t{w.p2->x} - w.p1->x),
                                          static_cast<Fixed>(int64_t{w.p2->y} - w.p1->y)));
  at.cos = fix_cos(dir);
  at.sin = fix_sin(dir);
}

namespace {

void build_points(Player& p, std::span<const uint8_t> b, const Layout& l) {
  Mode8& m = p.mode8;
  for (int32_t i = 0; i < l.points; ++i) {
    const uint8_t* r = b.data() + l.point_at + kPointBytes * i;
    Point& pt = m.points.add();
    pt.kind = i32(r);
    pt.x = to_fixed(i32(r + 4));
    pt.y = to_fixed(i32(r + 8));
  }
  for (int32_t i = 0; i < l.points; ++i) {
    const int32_t link = i16(b.data() + l.point_at + kPointBytes * i + 14);
    if (link >= 0) m.points[i].link = &m.points[link];
  }
  m.world_points = l.points;
}

void build_sectors(Player& p, std::span<const uint8_t> b, const Layout& l) {
  Mode8& m = p.mode8;
  for (int32_t i = 0; i < l.sectors; ++i) {
    const uint8_t* r = b.data() + l.sector_at + kSectorBytes * i;
    Sector& s = m.sectors.add();
    s.flags = i32(r);
    s.floor = to_fixed(i16(r + 4));
    s.ceiling = to_fixed(i16(r + 6));
    s.floor_texture = surface_texture(p, i32(r + 12));
    s.ceiling_texture = surface_texture(p, i32(r + 16));
    s.fade = fade_of(u16(r + 30));
    s.index = static_cast<int16_t>(i);
  }
  for (int32_t i = 0; i < l.sectors; ++i) {
    const uint8_t* r = b.data() + l.sector_at + kSectorBytes * i;
    const int16_t a = i16(r + 8), c = i16(r + 10);
    if (a >= 0) m.sectors[i].link_a = &m.sectors[a];
    if (c >= 0) m.sectors[i].link_b = &m.sectors[c];
  }
}

void build_walls(Player& p, std::span<const uint8_t> b, const Layout& l) {
  Mode8& m = p.mode8;
  for (int32_t i = 0; i < l.walls; ++i) {
    const uint8_t* r = b.data() + l.wall_at + kWallBytes * i;
    Wall& w = m.walls.add();
    w.flags = i32(r);
    w.p1 = &m.points[i16(r + 4)];
    w.p2 = &m.points[i16(r + 6)];
    w.front = &m.sectors[i16(r + 8)];
    const int16_t back = i16(r + 10);
    w.back = back >= 0 ? &m.sectors[back] : nullptr;
    w.length = wall_length(w);
    w.upper = surface_texture(p, i32(r + 12));
    w.middle = surface_texture(p, i32(r + 16));
    w.lower = surface_texture(p, i32(r + 20));
    w.fade = fade_of(u16(r + 34));
    w.texture_x = to_fixed(i16(r + 36));
    w.texture_y = to_fixed(i16(r + 38));
    w.extra_offset = to_fixed(i16(r + 40));
    w.index = static_cast<int16_t>(i);
  }
}

void build_flags(Player& p, std::span<const uint8_t> b, const Layout& l) {
  std::vector<Flag>& flags = p.mode8.flags;
  flags.reserve(static_cast<size_t>(l.flags));
  for (int32_t i = 0; i < l.flags; ++i) {
    const uint8_t* r = b.data() + l.flag_at + kFlagBytes * i;
    flags.push_back(Flag{to_fixed(i32(r)), to_fixed(i32(r + 4)), i32(r + 8)});
  }
}

void read_world_block(Player& p, std::span<const uint8_t> b, const Layout& l) {
  WorldRecord& w = p.mode8.record;
  const uint8_t* r = b.data() + l.world_at;
  size_t n = 0;
  while (n < kNameBytes - 1 && r[n]) ++n;
  std::memcpy(w.name, r, n);
  w.name[n] = 0;
  w.sky = sprite_texture(p, i32(r + 40), p.mode8.graphic_file);
  for (int i = 0; i < 3; ++i) w.values[i] = to_fixed(i16(r + 58 + 2 * i));
  w.angle_value = to_fixed(i16(r + 64) * 512 / 90);
}

// Each sector's list: the walls, in wall order, that have it on either side.
void build_wall_lists(Mode8& m) {
  std::vector<int32_t> count(static_cast<size_t>(m.sectors.count()), 0);
  for (int i = 0; i < m.walls.count(); ++i) {
    const Wall& w = m.walls[i];
    ++count[static_cast<size_t>(w.front->index)];
    if (w.back && w.back != w.front) ++count[static_cast<size_t>(w.back->index)];
  }
  m.sector_walls.assign(static_cast<size_t>(m.walls.count()) * 2, nullptr);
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
  View& v = m.views.add();
  v.fog_range = to_fixed(100);
  m.active_view = &v;
  if (!m.record.sky) m.record.sky = sprite_texture(p, -1, m.graphic_file);
  sprite_pixels(p, *m.record.sky);
  m.record.sky_scale = fix_quotient(to_fixed(m.record.sky->width), to_fixed(kSkyAngle));
  std::memcpy(m.palette.colours, p.palette.rgb, sizeof m.palette.colours);
  m.palette.levels = kLightLevels;
  // The table follows the fog colour the program has set, if any; the first
  // view without one makes it black fog.
  if (m.fog_r >= 0) set_fog_table(p, true, m.fog_r, m.fog_g, m.fog_b);
  else set_fog_table(p, false, 0, 0, 0);
  m.locator_dirty = true;
}

}  // namespace

void load_world_image(Player& p, std::span<const uint8_t> image, int32_t graphic_file) {
  Mode8& m = p.mode8;
  try {
    clear_world(p);
    m.graphic_file = graphic_file;
    Layout l;
    std::string why;
    if (!lay_out(image, l, why) || !check_indices(image, l, why)) {
      std::fprintf(stderr, "ornqx: world file refused: %s\n", why.c_str());
      record_world_error(p, error::bad_world_file);
    } else {
      build_points(p, image, l);
      build_sectors(p, image, l);
      build_walls(p, image, l);
      build_flags(p, image, l);
      read_world_block(p, image, l);
      build_wall_lists(m);
    }
    finish_world(p);
  } catch (const std::bad_alloc&) {
    world_out_of_memory(p);
  }
}

void load_world(Player& p, std::span<const uint8_t> image, int32_t graphic_file) {
  Mode8& m = p.mode8;
  if (m.initialised) destroy_all_objects(p);
  load_world_image(p, image, graphic_file);
  for (int32_t& region : m.view_region) region = -1;
  m.initialised = true;
}

void replace_walls_at(Player& p, const Point& moved) {
  Mode8& m = p.mode8;
  for (int i = 0; i < m.walls.count(); ++i) {
    Wall& w = m.walls[i];
    if (w.p1 == &moved || w.p2 == &moved) w.length = wall_length(w);
  }
  for (size_t i = 0; i < m.sector_walls.size(); ++i) {
    Wall* w = m.sector_walls[i];
    if (w && (w->p1 == &moved || w->p2 == &moved)) place_wall(*w, m.sector_wall_places[i]);
  }
  m.locator_dirty = true;
}

}  // namespace ornqx
