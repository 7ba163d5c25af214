// The sector world's part of a save state. The engine's tables link their
// records by pointer; the state keeps every link as the index of the
// record it leads to (-1 for none), and loading rebuilds the tables in the
// same order and turns the indices back into pointers, after checking each
// one and that the lists the engine walks (objects of a sector, chains of
// linked points) end.
#include <unordered_map>

#include "mode8/engine.h"
#include "runtime/player.h"
#include "state/state_parts.h"

namespace ornqx {

namespace {

using namespace world;

// Saves and restores the sector world as one section of flat records. write_world stores whether a
// world exists, then write_whole_world builds pointer-to-index maps and writes the tables in a
// fixed order, which read_whole_world must follow field by field because the stream carries no
// field names. Reading gives a table all its entries before any link into it is resolved, so each
// index is checked against the final count. The wall list comes before the sectors that point into
// it, and the sectors' list heads are kept until the objects are read. A bad value throws
// StateError, and read_world then marks the world as not initialised.
constexpr size_t kMaxEntries = 1 << 24;

// Record pointers to indices, for one table.
template <class Record>
std::unordered_map<const Record*, int32_t> index_map(const EntryTable<Record>& t) {
  // Keyed by address, so a map is right only while its table stays unchanged. The write functions
  // only read the tables, so maps built once at the start serve the whole save.
  std::unordered_map<const Record*, int32_t> m;
  m.reserve(static_cast<size_t>(t.count()));
  for (int i = 0; i < t.count(); i++) m[&t[i]] = i;
  return m;
}

// One map for each table that links lead into. They are built together by write_whole_world and
// passed to the writers, so looking up a link does not mean searching its table.
struct Indices {
  std::unordered_map<const Point*, int32_t> points;
  std::unordered_map<const Sector*, int32_t> sectors;
  std::unordered_map<const Wall*, int32_t> walls;
  std::unordered_map<const Object*, int32_t> objects;
  std::unordered_map<const Texture*, int32_t> textures;
  std::unordered_map<const View*, int32_t> views;
};

template <class Record>
int32_t index_of(const std::unordered_map<const Record*, int32_t>& m, const Record* r) {
  // A null link and a pointer that is not in the table both give -1, so either one is null again
  // after loading.
  if (!r) return -1;
  const auto at = m.find(r);
  return at == m.end() ? -1 : at->second;
}

// An index read back: -1 or a used entry of the table.
int32_t entry_index(int count, StateReader& r, const char* what) {
  // With a count of 3 the accepted values are -1, 0, 1 and 2; with an empty table only -1 passes.
  // The count is the table's size at the time of the call, so the table must already be filled.
  const int32_t i = r.i32();
  if (i < -1 || i >= count) StateReader::fail(std::string("a world link to ") + what + " is out of range");
  return i;
}
template <class Record>
Record* entry(EntryTable<Record>& t, StateReader& r, const char* what) {
  // Returns null for -1. Callers for which a link is compulsory, such as needed_point, must test
  // for that themselves.
  const int32_t i = entry_index(t.count(), r, what);
  return i < 0 ? nullptr : &t[i];
}

// A list or chain the engine walks through these links (-1 ends one) must
// end, and with `once` no entry may be on two of them.
void check_chains(const std::vector<int32_t>& next, const std::vector<int32_t>& starts, bool once, const char* what) {
  // Follows each start through next and marks what it passes. Both lists must hold indices already
  // checked by entry_index, since they are used here as subscripts without another check. With
  // next {1, 0} and start 0 the walk marks 0 and 1, meets 0 again in state 1 and fails.
  std::vector<uint8_t> seen(next.size(), 0);  // 0 not yet, 1 on the walk in hand, 2 known to end
  for (int32_t start : starts) {
    std::vector<int32_t> walk;
    for (int32_t k = start; k >= 0; k = next[static_cast<size_t>(k)]) {
      uint8_t& s = seen[static_cast<size_t>(k)];
      // Chains may share a tail when `once` is false. The rest of the chain is already known to
      // end, so the walk stops here, and the whole check visits each entry only once however many
      // starts there are.
      if (s == 2 && !once) break;
      // State 1 means the walk has come back to itself, which is a ring. State 2 gets this far
      // only with `once`, and means the entry already belongs to an earlier list.
      if (s != 0) StateReader::fail(what);
      s = 1;
      walk.push_back(k);
    }
    // Marked as ending only after the walk is over. Setting 2 during the walk would make a ring
    // look like a finished chain when `once` is false.
    for (int32_t k : walk) seen[static_cast<size_t>(k)] = 2;
  }
}

// Reads a 16-bit table number where -1 stands for none. The range is checked before narrowing back
// to 16 bits, and a count of 0 leaves -1 as the only valid value.
int16_t index16(StateReader& r, int count, const char* what) {
  return static_cast<int16_t>(r.ranged(r.i16(), -1, count - 1, what));
}

// Unlike index16 this has no -1: a light level must lie from 0 to kLightLevels - 1.
int16_t fade16(StateReader& r) { return static_cast<int16_t>(r.ranged(r.i16(), 0, kLightLevels - 1, "a light level")); }

void write_textures(Mode8& m, StateWriter& w) {
  w.u64(static_cast<uint64_t>(m.textures.count()));
  for (int i = 0; i < m.textures.count(); i++) {
    const Texture& t = m.textures[i];
    w.u8(static_cast<uint8_t>(t.kind));
    w.i32(t.code);
    w.i32(t.file);
    for (int16_t v : {t.width, t.height, t.anchor_y, t.anchor_x, t.uses, t.shift}) w.i16(v);
    w.i32(t.record_slot);
    // Prepared own pixels: a sprite's copy, or a placeholder.
    const bool prepared = t.pixels && !t.record;
    // The flag tells the reader whether a pixel blob follows. A texture that has a record, or no
    // pixels at all, is written without them.
    w.flag(prepared);
    if (prepared) w.blob(t.own_pixels);
  }
}

void read_textures(Player& p, Mode8& m, StateReader& r) {
  const size_t n = r.count(kMaxEntries, "textures");
  for (size_t i = 0; i < n; i++) {
    Texture& t = m.textures.add();
    const uint8_t kind = r.u8();
    // Checked before the cast so that no value above sprite becomes a Kind. A kind added after
    // sprite would be refused until this bound is moved.
    if (kind > static_cast<uint8_t>(Texture::Kind::sprite)) StateReader::fail("a texture is of no known kind");
    t.kind = static_cast<Texture::Kind>(kind);
    t.code = r.i32();
    t.file = r.i32();
    for (int16_t* v : {&t.width, &t.height, &t.anchor_y, &t.anchor_x, &t.uses, &t.shift}) *v = r.i16();
    t.record_slot = r.i32();
    const bool prepared = r.flag();
    // The limit is 4 GiB, but blob also compares the length with the bytes left before it
    // allocates, so a false length cannot claim more memory than the state itself holds.
    if (prepared) t.own_pixels = r.blob(uint64_t{1} << 32, "a texture's pixels");
    // Runs after all the fields are read, since it judges the texture as a whole. The prepared
    // flag tells it whether own_pixels came from the state.
    if (!settle_loaded_texture(p, t, prepared)) StateReader::fail("a texture does not match its pixels");
  }
}

void write_points(Mode8& m, const Indices& ix, StateWriter& w) {
  w.u64(static_cast<uint64_t>(m.points.count()));
  for (int i = 0; i < m.points.count(); i++) {
    const Point& pt = m.points[i];
    for (int32_t v : {pt.kind, pt.x, pt.y, index_of(ix.points, pt.link), pt.depth, pt.lateral, pt.left_test,
                      pt.right_test, pt.view_angle, pt.stamp})
      w.i32(v);
  }
}

void read_points(Mode8& m, StateReader& r) {
  const size_t n = r.count(kMaxEntries, "points");
  // All points are made before any is read, because a point may link to one with a higher index.
  // Adding them one by one in the loop below would make such a forward link fail its range check.
  for (size_t i = 0; i < n; i++) m.points.add();
  // Every point is a start for check_chains, as a chain can be entered anywhere. Several points
  // may link to the same one: with links {2, 2, -1} the walk from 0 passes 2, and the walk from 1
  // stops there without failing.
  std::vector<int32_t> links(n), all(n);
  for (size_t i = 0; i < n; i++) {
    Point& pt = m.points[static_cast<int>(i)];
    pt.kind = r.i32();
    pt.x = r.i32();
    pt.y = r.i32();
    links[i] = entry_index(m.points.count(), r, "a point");
    pt.link = links[i] < 0 ? nullptr : &m.points[links[i]];
    for (Fixed* v : {&pt.depth, &pt.lateral, &pt.left_test, &pt.right_test, &pt.view_angle}) *v = r.i32();
    pt.stamp = r.i32();
    all[i] = static_cast<int32_t>(i);
  }
  // Moving a point moves the chain linked to it.
  check_chains(links, all, false, "linked points form a ring");
}

// Writes no count of its own: write_whole_world stores it ahead of the walls, because the reader
// needs the sectors to exist by then.
void write_sectors(Mode8& m, const Indices& ix, StateWriter& w) {
  for (int i = 0; i < m.sectors.count(); i++) {
    const Sector& s = m.sectors[i];
    // A sector's walls are a stretch of the shared sector_walls list, so the pointer is saved as
    // its offset from the start of that list: a sector whose walls begin at the sixth entry gets
    // 5, one without walls -1.
    const int64_t walls = s.walls ? s.walls - m.sector_walls.data() : -1;
    for (int32_t v : {s.flags, s.floor, s.ceiling, index_of(ix.textures, s.floor_texture),
                      index_of(ix.textures, s.ceiling_texture), index_of(ix.sectors, s.link_a),
                      index_of(ix.sectors, s.link_b), static_cast<int32_t>(walls), s.wall_count,
                      index_of(ix.objects, s.objects), s.stamp})
      w.i32(v);
    w.i16(s.fade);
    w.i16(s.index);
  }
}

// Needs sector_walls at its final size, as each sector keeps a pointer into its storage; resizing
// that list later would leave the pointers dangling. The first object of each sector is also
// returned in heads, for read_objects to check the lists.
void read_sectors(Mode8& m, StateReader& r, size_t n, std::vector<int32_t>& heads) {
  heads.resize(n);
  for (size_t i = 0; i < n; i++) {
    Sector& s = m.sectors[static_cast<int>(i)];
    s.flags = r.i32();
    s.floor = r.i32();
    s.ceiling = r.i32();
    s.floor_texture = entry(m.textures, r, "a texture");
    s.ceiling_texture = entry(m.textures, r, "a texture");
    s.link_a = entry(m.sectors, r, "a sector");
    s.link_b = entry(m.sectors, r, "a sector");
    const int32_t walls = r.i32();
    s.wall_count = r.i32();
    // A negative start is allowed only with no walls. Otherwise the end must lie within the list:
    // in a list of 12, start 9 with 3 walls fits and start 10 with 3 does not. Adding in 64 bits
    // keeps large values from wrapping past the check.
    if (s.wall_count < 0 || (walls < 0 && s.wall_count > 0) ||
        (walls >= 0 && static_cast<uint64_t>(walls) + static_cast<uint64_t>(s.wall_count) > m.sector_walls.size()))
      StateReader::fail("a sector's walls lie outside the wall list");
    s.walls = walls >= 0 ? m.sector_walls.data() + walls : nullptr;
    // read_walls accepts -1 in the shared list, so null entries are refused here, for the stretch
    // a sector really uses.
    for (int32_t k = 0; k < s.wall_count; k++)
      if (!s.walls[k]) StateReader::fail("a sector's wall list has a gap");
    heads[i] = entry_index(m.objects.count(), r, "an object");
    s.objects = heads[i] < 0 ? nullptr : &m.objects[heads[i]];
    s.stamp = r.i32();
    s.fade = fade16(r);
    s.index = index16(r, static_cast<int>(n), "a sector's number");
  }
}

// Writes three runs, each with its count in front: the walls, the list the sectors take their
// stretches from, and the placements that go with that list.
void write_walls(Mode8& m, const Indices& ix, StateWriter& w) {
  w.u64(static_cast<uint64_t>(m.walls.count()));
  for (int i = 0; i < m.walls.count(); i++) {
    const Wall& l = m.walls[i];
    for (int32_t v : {l.flags, index_of(ix.points, l.p1), index_of(ix.points, l.p2), index_of(ix.sectors, l.front),
                      index_of(ix.sectors, l.back), l.length, index_of(ix.textures, l.upper),
                      index_of(ix.textures, l.middle), index_of(ix.textures, l.lower), l.texture_x, l.texture_y,
                      l.extra_offset, l.stamp})
      w.i32(v);
    w.i16(l.fade);
    w.i16(l.index);
  }
  w.u64(m.sector_walls.size());
  for (const Wall* l : m.sector_walls) w.i32(index_of(ix.walls, l));
  w.u64(m.sector_wall_places.size());
  for (const WallPlacement& a : m.sector_wall_places) {
    for (int32_t v : {a.x1, a.y1, a.lo_x, a.lo_y, a.hi_x, a.hi_y, a.cos, a.sin, a.length, a.flags,
                      index_of(ix.sectors, a.front), index_of(ix.sectors, a.back), index_of(ix.walls, a.wall)})
      w.i32(v);
  }
}

// Both ends of a wall go through here, so a loaded wall never has a null p1 or p2.
Point& needed_point(Mode8& m, StateReader& r) {
  Point* pt = entry(m.points, r, "a point");
  if (!pt) StateReader::fail("a wall lacks an end");
  return *pt;
}

void read_walls(Mode8& m, StateReader& r) {
  const size_t n = r.count(kMaxEntries, "walls");
  for (size_t i = 0; i < n; i++) m.walls.add();
  for (size_t i = 0; i < n; i++) {
    Wall& l = m.walls[static_cast<int>(i)];
    l.flags = r.i32();
    l.p1 = &needed_point(m, r);
    l.p2 = &needed_point(m, r);
    l.front = entry(m.sectors, r, "a sector");
    // The front sector is compulsory, while the back sector and the three textures may be null.
    if (!l.front) StateReader::fail("a wall has no front sector");
    l.back = entry(m.sectors, r, "a sector");
    l.length = r.i32();
    l.upper = entry(m.textures, r, "a texture");
    l.middle = entry(m.textures, r, "a texture");
    l.lower = entry(m.textures, r, "a texture");
    for (Fixed* v : {&l.texture_x, &l.texture_y, &l.extra_offset}) *v = r.i32();
    l.stamp = r.i32();
    l.fade = fade16(r);
    l.index = index16(r, static_cast<int>(n), "a wall's number");
  }
  m.sector_walls.resize(r.count(kMaxEntries, "sector walls"));
  for (Wall*& l : m.sector_walls) l = entry(m.walls, r, "a wall");
  m.sector_wall_places.resize(r.count(kMaxEntries, "wall placements"));
  // There must be as many placements as entries in sector_walls. The sizes are compared before any
  // placement is read.
  if (m.sector_wall_places.size() != m.sector_walls.size()) StateReader::fail("the wall placements do not match the walls");
  for (WallPlacement& a : m.sector_wall_places) {
    for (Fixed* v : {&a.x1, &a.y1, &a.lo_x, &a.lo_y, &a.hi_x, &a.hi_y, &a.cos, &a.sin, &a.length}) *v = r.i32();
    a.flags = r.i32();
    a.front = entry(m.sectors, r, "a sector");
    a.back = entry(m.sectors, r, "a sector");
    a.wall = entry(m.walls, r, "a wall");
  }
}

// Mixes 8, 16 and 32-bit fields without padding, so read_objects must take them in the same order
// and widths. The count was written earlier, next to that of the sectors.
void write_objects(Mode8& m, const Indices& ix, StateWriter& w) {
  for (int i = 0; i < m.objects.count(); i++) {
    const Object& o = m.objects[i];
    w.i32(o.flags);
    for (int16_t v : {o.angle, o.wall_index, o.sector_index, o.next_sector_index}) w.i16(v);
    for (int32_t v : {index_of(ix.points, o.point), index_of(ix.sectors, o.sector), o.z, o.visual_z, o.height,
                      o.radius, o.step, o.speed, o.scale, index_of(ix.objects, o.next_in_sector), o.process,
                      index_of(ix.textures, o.texture)})
      w.i32(v);
    w.u8(o.mirror);
    w.flag(o.has_view_textures);
    w.raw(o.view_mirror, sizeof o.view_mirror);
    for (const Texture* t : o.view_texture) w.i32(index_of(ix.textures, t));
  }
}

// True only for the first word of a process block. With first_block 100 and block_words 50, 100
// and 150 pass and 120 does not. The layout comes from p.vm, which must be set before a world is
// read.
bool is_block(const Player& p, int32_t b) {
  const Vm& vm = p.vm;
  return b >= vm.first_block && b <= vm.last_block && (b - vm.first_block) % vm.block_words == 0;
}

void read_objects(Player& p, Mode8& m, StateReader& r, size_t n, const std::vector<int32_t>& heads) {
  // The links are kept as indices as well as pointers so that check_chains can walk them from
  // heads. With `once` set, an object reached from two sectors fails: next {1, -1} with heads {0,
  // 1} meets object 1 twice.
  std::vector<int32_t> next(n);
  for (size_t i = 0; i < n; i++) {
    Object& o = m.objects[static_cast<int>(i)];
    o.flags = r.i32();
    o.angle = r.i16();
    o.wall_index = index16(r, m.walls.count(), "an object's wall");
    o.sector_index = index16(r, m.sectors.count(), "an object's sector");
    o.next_sector_index = index16(r, m.sectors.count(), "an object's next sector");
    o.point = entry(m.points, r, "a point");
    if (!o.point) StateReader::fail("an object has no point");
    o.sector = entry(m.sectors, r, "a sector");
    for (Fixed* v : {&o.z, &o.visual_z, &o.height, &o.radius, &o.step, &o.speed, &o.scale}) *v = r.i32();
    next[i] = entry_index(m.objects.count(), r, "an object");
    o.next_in_sector = next[i] < 0 ? nullptr : &m.objects[next[i]];
    o.process = r.i32();
    // Zero means the object belongs to no process; anything else must be the start of a block.
    if (o.process != 0 && !is_block(p, o.process)) StateReader::fail("an object mirrors no process");
    o.texture = entry(m.textures, r, "a texture");
    o.mirror = r.u8();
    o.has_view_textures = r.flag();
    r.raw(o.view_mirror, sizeof o.view_mirror);
    for (Texture*& t : o.view_texture) t = entry(m.textures, r, "a texture");
  }
  // The objects standing in each sector: one list each.
  check_chains(next, heads, true, "the objects of the sectors are tangled");
}

void write_view(Mode8& m, const Indices& ix, StateWriter& w) {
  w.u64(static_cast<uint64_t>(m.views.count()));
  for (int i = 0; i < m.views.count(); i++) {
    const View& v = m.views[i];
    for (int32_t x : {v.eye_height, v.pitch, v.eye_offset, v.eye_z, v.projection_h, v.projection_v, v.frustum_slope,
                      v.sky_scale_x, v.sky_scale_y, v.horizon, v.fog_start, v.fog_range, v.left_cos, v.left_sin,
                      v.step_cos, v.step_sin})
      w.i32(x);
  }
  // The active view is saved as an index too, and may be -1.
  w.i32(index_of(ix.views, m.active_view));
}

void read_view(Player& p, Mode8& m, StateReader& r) {
  const size_t n = r.count(kMaxEntries, "views");
  for (size_t i = 0; i < n; i++) {
    View& v = m.views.add();
    for (int32_t* x : {&v.eye_height, &v.pitch, &v.eye_offset, &v.eye_z, &v.projection_h, &v.projection_v,
                       &v.frustum_slope, &v.sky_scale_x, &v.sky_scale_y, &v.horizon, &v.fog_start, &v.fog_range,
                       &v.left_cos, &v.left_sin, &v.step_cos, &v.step_sin})
      *x = r.i32();
    // The frame end aims the view at its region and camera before each drawing.
    v.target = p.screen.composition.data();
    v.camera = nullptr;
  }
  // Resolved after the loop, when all views exist.
  m.active_view = entry(m.views, r, "a view");
}

void write_drawing(Mode8& m, StateWriter& w) {
  const ViewDrawing& d = m.drawing;
  for (int32_t v : {d.camera_x, d.camera_y, d.camera_cos, d.camera_sin, d.camera_angle, d.frames, d.stamp}) w.i32(v);
}

void read_drawing(Mode8& m, StateReader& r) {
  ViewDrawing& d = m.drawing;
  for (int32_t* v : {&d.camera_x, &d.camera_y, &d.camera_cos, &d.camera_sin, &d.camera_angle, &d.frames, &d.stamp})
    *v = r.i32();
  // What one pass keeps for the next refers to the old tables: made anew.
  d.records_used = d.masked_used = 0;
  // The drawing records are reset in place, so the buffers keep the sizes they had.
  d.left_end = d.right_end = DrawRecord{};
  std::fill(d.records.begin(), d.records.end(), DrawRecord{});
  std::fill(d.rows.begin(), d.rows.end(), FloorRow{});
  std::fill(d.masked.begin(), d.masked.end(), MaskedSpan{});
  d.sky_pixels = nullptr;
  d.scan_stack.clear();
}

void write_whole_world(Mode8& m, StateWriter& w) {
  // The order here must be that of the members of Indices.
  Indices ix{index_map(m.points), index_map(m.sectors), index_map(m.walls),
             index_map(m.objects), index_map(m.textures), index_map(m.views)};
  w.i32(m.graphic_file);
  w.i32(m.world_points);
  // Fixed arrays are stored as plain bytes with no length in front, so changing the size of one
  // changes the format.
  w.raw(m.view_region, sizeof m.view_region);
  for (int32_t v : {m.fog_r, m.fog_g, m.fog_b, m.composed_message_at}) w.i32(v);
  w.flag(m.fog_on);
  write_textures(m, w);
  w.raw(m.record.name, sizeof m.record.name);
  w.i32(index_of(ix.textures, m.record.sky));
  for (Fixed v : {m.record.values[0], m.record.values[1], m.record.values[2], m.record.angle_value, m.record.sky_scale})
    w.i32(v);
  w.raw(m.palette.colours, sizeof m.palette.colours);
  w.i32(m.palette.levels);
  w.raw(m.palette.light, sizeof m.palette.light);
  write_points(m, ix, w);
  // Both counts come before the walls so that the reader can make empty sectors and objects for
  // later links to lead to.
  w.u64(static_cast<uint64_t>(m.sectors.count()));
  w.u64(static_cast<uint64_t>(m.objects.count()));
  write_walls(m, ix, w);
  write_sectors(m, ix, w);
  write_objects(m, ix, w);
  w.u64(m.flags.size());
  for (const Flag& f : m.flags) {
    w.i32(f.x);
    w.i32(f.y);
    w.i32(f.number);
  }
  write_view(m, ix, w);
  write_drawing(m, w);
}

void read_whole_world(Player& p, Mode8& m, StateReader& r) {
  m.graphic_file = r.i32();
  m.world_points = r.i32();
  r.raw(m.view_region, sizeof m.view_region);
  for (int32_t& region : m.view_region)
    if (region < -1 || region >= kRegions) StateReader::fail("a view's region is out of range");
  // Fog components as set_env_color makes them (red -1 before any).
  m.fog_r = r.i32_in(-1, 63, "the fog colour");
  m.fog_g = r.i32_in(0, 63, "the fog colour");
  m.fog_b = r.i32_in(0, 63, "the fog colour");
  m.composed_message_at = r.i32();
  m.fog_on = r.flag();
  read_textures(p, m, r);
  r.raw(m.record.name, sizeof m.record.name);
  m.record.sky = entry(m.textures, r, "a texture");
  for (Fixed* v : {&m.record.values[0], &m.record.values[1], &m.record.values[2], &m.record.angle_value,
                   &m.record.sky_scale})
    *v = r.i32();
  r.raw(m.palette.colours, sizeof m.palette.colours);
  m.palette.levels = r.i32_in(1, kLightLevels, "the light levels");
  r.raw(m.palette.light, sizeof m.palette.light);
  read_points(m, r);
  // This number comes ahead of the points in the stream, so it can be checked only now that their
  // count is known.
  m.world_points = static_cast<int32_t>(r.ranged(m.world_points, 0, m.points.count(), "the world's points"));
  // Sectors and objects are made first: walls and sectors link to them.
  const size_t sectors = r.count(kMaxEntries, "sectors"), objects = r.count(kMaxEntries, "objects");
  for (size_t i = 0; i < sectors; i++) m.sectors.add();
  for (size_t i = 0; i < objects; i++) m.objects.add();
  // Walls come first because read_sectors needs the wall list, then sectors because read_objects
  // needs the heads they supply.
  read_walls(m, r);
  std::vector<int32_t> heads;
  read_sectors(m, r, sectors, heads);
  read_objects(p, m, r, objects, heads);
  m.flags.resize(r.count(kMaxEntries, "flags"));
  for (Flag& f : m.flags) {
    f.x = r.i32();
    f.y = r.i32();
    f.number = r.i32();
  }
  read_view(p, m, r);
  read_drawing(m, r);
  // Neither the bands nor this mark is in the stream, so both are set afresh for the new tables.
  m.bands = {};
  m.locator_dirty = true;
}

}  // namespace

void write_world(Player& p, StateWriter& w) {
  w.tag("WRLD");
  // Without a world the section is just the tag and this flag, five bytes.
  w.flag(p.mode8.initialised);
  if (p.mode8.initialised) write_whole_world(p.mode8, w);
}

void read_world(Player& p, StateReader& r) {
  r.tag("WRLD");
  Mode8& m = p.mode8;
  // The old world goes; the state's is built anew.
  clear_world(p);
  // Emptied here because a state without a world returns before read_walls would resize the list.
  m.sector_wall_places.clear();
  m.initialised = r.flag();
  if (!m.initialised) {
    m.world_points = 0;
    return;
  }
  try {
    read_whole_world(p, m, r);
  } catch (const StateError&) {
    // The tables may be half filled at this point, with links not yet set, so the world must not
    // count as initialised. The same error then goes on to the caller.
    m.initialised = false;
    throw;
  }
}

}  // namespace ornqx
