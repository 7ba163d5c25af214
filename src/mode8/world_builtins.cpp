// The mode 8 built-ins: loading a world, turning views on and off, and
// reading and editing heights, points, textures, lights and fog. Before a
// world is loaded they do nothing and return 0. Sector, wall and point
// numbers outside the loaded world do nothing (and leave the program's
// variables unchanged).
#include <algorithm>
#include <vector>

#include "graphics/resource_bytes.h"
#include "mode8/engine.h"
#include "render/screen.h"
#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

using namespace world;

constexpr int32_t kUnchanged = -1;  // a height or texture code left as it is
constexpr int32_t kFullLight = 15;
constexpr int32_t kWorldCoordType = 3;
constexpr int32_t kMaxPercent = 100, kMaxComponent = 63;

// Results that the getters hand back through the program's variables go through here: `a` is the
// variable's position in program memory, and each write is followed by sched_bulk_write for that
// one word.
void store_word(Player& p, int32_t a, int32_t v) {
  word(p, a) = v;
  sched_bulk_write(p, a, 1);
}

// The fade a light level gives: (15 - light) remainder 16, taking the sign
// of 15 - light; -1 leaves the fade as it is, and any other value below 0
// is full light, so that a fade always selects a row of the light table.
void apply_light(int16_t& fade, int32_t light) {
  // The subtraction is done in 64 bits because 15 minus a very negative light would overflow 32.
  // Light 15 gives fade 0 and light 0 gives 15; light 16 gives -1 and changes nothing; light 20
  // gives -5, raised to 0; light -1 gives 16 % 16 = 0, full light.
  const int32_t f = static_cast<int32_t>((int64_t{kFullLight} - light) % kLightLevels);
  if (f == -1) return;
  fade = static_cast<int16_t>(std::max(f, 0));
}

Sector* sector_arg(Player& p, int32_t n) { return p.mode8.initialised ? p.mode8.sectors.at(n) : nullptr; }
Wall* wall_arg(Player& p, int32_t n) { return p.mode8.initialised ? p.mode8.walls.at(n) : nullptr; }
// The bound is world_points, not the table's count: an entry at or past world_points cannot be
// reached by number.
Point* point_arg(Player& p, int32_t n) {
  Mode8& m = p.mode8;
  return m.initialised && n >= 0 && n < m.world_points ? m.points.at(n) : nullptr;
}

// Goes by the flag bit, whereas scan_wall goes by whether the wall has a back sector.
bool two_sided(const Wall& w) { return w.flags & wall_flag::two_sided; }

}  // namespace

namespace builtin {

void load_wld(Player& p) {
  const int32_t name_arg = arg(p, 2, 0), file = arg(p, 2, 1);
  ret(p, 2, 0);
  char scratch[2];
  const std::string_view name = text_arg(p, name_arg, scratch);
  Mode8& m = p.mode8;
  // The old world goes before the new file is read, so a failed read does not bring it back.
  // Objects are destroyed first, ahead of the shutdown.
  if (m.initialised) {
    destroy_all_objects(p);
    mode8_shutdown(p);
  }
  m.graphic_file = file;
  std::vector<uint8_t> image;
  if (const int err = read_whole_resource(p, name, error::world_not_found, image)) {
    raise_error(p, err);
    return;
  }
  load_world(p, image, file);
}

void start_mode8(Player& p) {
  const int32_t camera = arg(p, 3, 0), view = arg(p, 3, 1), region = arg(p, 3, 2);
  ret(p, 3, 0);
  Mode8& m = p.mode8;
  // The view number indexes both view_region and the program's own memory below, so it must be
  // checked before either write.
  if (!m.initialised || view < 0 || view >= kViewSlots || region < 0 || region >= kRegions) return;
  m.view_region[view] = region;
  p.vm.mem[global::m8 + view * global::m8_entry_words + 1] = camera;
  // Without a fog colour of the program's, the world fades to black.
  if (m.fog_r < 0) set_fog_table(p, true, 0, 0, 0);
}

void stop_mode8(Player& p) {
  const int32_t view = arg(p, 1, 0);
  ret(p, 1, 0);
  // Region -1 marks the view as off; the camera word that start_mode8 stored stays as it was.
  if (p.mode8.initialised && view >= 0 && view < kViewSlots) p.mode8.view_region[view] = -1;
}

void set_sector_height(Player& p) {
  const int32_t n = arg(p, 3, 0), floor = arg(p, 3, 1), ceiling = arg(p, 3, 2);
  ret(p, 3, 0);
  Sector* s = sector_arg(p, n);
  if (!s) return;
  // Floor and ceiling are tested separately, so one call can move just one of them. A height of
  // exactly -1 cannot be set.
  if (floor != kUnchanged) s->floor = to_fixed(floor);
  if (ceiling != kUnchanged) s->ceiling = to_fixed(ceiling);
}

void get_sector_height(Player& p) {
  const int32_t n = arg(p, 3, 0), floor = arg(p, 3, 1), ceiling = arg(p, 3, 2);
  ret(p, 3, 0);
  const Sector* s = sector_arg(p, n);
  if (!s) return;
  store_word(p, floor, whole_part(s->floor));
  store_word(p, ceiling, whole_part(s->ceiling));
}

void set_point_m8(Player& p) {
  const int32_t n = arg(p, 3, 0), x = arg(p, 3, 1), y = arg(p, 3, 2);
  ret(p, 3, 0);
  Point* pt = point_arg(p, n);
  if (!pt) return;
  pt->x = to_fixed(x);
  // The program's y runs opposite to the map's. get_point_m8 applies the same flip, so y = 100 is
  // stored as kWorldYFlip - 100 and reads back as 100.
  pt->y = to_fixed(static_cast<int32_t>(int64_t{kWorldYFlip} - y));
  // Walls ending there change length and place.
  replace_walls_at(p, *pt);
}

void get_point_m8(Player& p) {
  const int32_t n = arg(p, 3, 0), x = arg(p, 3, 1), y = arg(p, 3, 2);
  ret(p, 3, 0);
  const Point* pt = point_arg(p, n);
  if (!pt) return;
  store_word(p, x, whole_part(pt->x));
  store_word(p, y, static_cast<int32_t>(int64_t{kWorldYFlip} - whole_part(pt->y)));
}

void set_fog(Player& p) {
  const int32_t near = arg(p, 2, 0), far = arg(p, 2, 1);
  ret(p, 2, 0);
  Mode8& m = p.mode8;
  if (!m.initialised || !m.active_view) return;
  // A far distance not beyond the near one switches fog off and keeps the stored start and range.
  if (far <= near) {
    m.fog_on = false;
    return;
  }
  m.fog_on = true;
  const int64_t start = int64_t{near} * kOne, range = (int64_t{far} - near) * kOne;
  m.active_view->fog_start = static_cast<Fixed>(start);
  // The range is at least twice the near distance: near 100 and far 150 give 200 rather than 50,
  // so fog_level reaches one half at depth 200. Near 100 and far 400 keep their 300.
  m.active_view->fog_range = static_cast<Fixed>(std::max(range, int64_t{near} * 2 * kOne));
}

void set_sector_texture(Player& p) {
  const int32_t n = arg(p, 4, 0), floor = arg(p, 4, 1), ceiling = arg(p, 4, 2), light = arg(p, 4, 3);
  ret(p, 4, 0);
  Sector* s = sector_arg(p, n);
  if (!s) return;
  apply_light(s->fade, light);
  if (floor != kUnchanged) s->floor_texture = surface_texture(p, floor);
  if (ceiling != kUnchanged) s->ceiling_texture = surface_texture(p, ceiling);
}

void get_sector_texture(Player& p) {
  const int32_t n = arg(p, 4, 0), floor = arg(p, 4, 1), ceiling = arg(p, 4, 2), light = arg(p, 4, 3);
  ret(p, 4, 0);
  const Sector* s = sector_arg(p, n);
  if (!s) return;
  // The value stored is the fade itself, 0 for full light up to 15 for the darkest, not the light
  // number given to set_sector_texture.
  store_word(p, light, s->fade);
  // A surface without a texture shows the sky and has no code to report, so the variable keeps its
  // value.
  if (s->floor_texture) store_word(p, floor, s->floor_texture->code);
  if (s->ceiling_texture) store_word(p, ceiling, s->ceiling_texture->code);
}

void set_wall_texture(Player& p) {
  const int32_t n = arg(p, 3, 0), code = arg(p, 3, 1), light = arg(p, 3, 2);
  ret(p, 3, 0);
  Wall* w = wall_arg(p, n);
  if (!w) return;
  apply_light(w->fade, light);
  if (code == kUnchanged) return;
  Texture* t = surface_texture(p, code);
  // A two-sided wall takes the texture above and below its opening and its middle is left alone; a
  // one-sided wall has just the middle to set.
  if (two_sided(*w)) w->upper = w->lower = t;
  else w->middle = t;
}

void get_wall_texture(Player& p) {
  const int32_t n = arg(p, 3, 0), code = arg(p, 3, 1), light = arg(p, 3, 2);
  ret(p, 3, 0);
  const Wall* w = wall_arg(p, n);
  if (!w) return;
  store_word(p, light, w->fade);
  // An empty texture slot leaves the variable as it is.
  if (const Texture* t = two_sided(*w) ? w->upper : w->middle) store_word(p, code, t->code);
}

void set_env_color(Player& p) {
  int32_t c[3];
  // Percentages become components of 0 to 63, rounded down: 50 gives 50 * 63 / 100 = 31. Clamping
  // comes first, so the product cannot overflow.
  for (int i = 0; i < 3; ++i) c[i] = std::clamp(arg(p, 3, i), 0, kMaxPercent) * kMaxComponent / kMaxPercent;
  ret(p, 3, 0);
  Mode8& m = p.mode8;
  // An unchanged colour skips rebuilding the table. A new one is remembered even when no world is
  // loaded.
  if (c[0] == m.fog_r && c[1] == m.fog_g && c[2] == m.fog_b) return;
  m.fog_r = c[0], m.fog_g = c[1], m.fog_b = c[2];
  if (m.initialised) set_fog_table(p, true, c[0], c[1], c[2]);
}

void go_to_flag(Player& p) {
  const int32_t number = arg(p, 1, 0);
  ret(p, 1, 0);
  Mode8& m = p.mode8;
  const int32_t me = p.vm.id;
  if (!m.initialised || !is_process(p, me) || p.vm.mem[me + slot::coord_type] != kWorldCoordType) return;
  // With duplicate numbers the first flag in the list wins.
  auto flag = std::find_if(m.flags.begin(), m.flags.end(), [&](const Flag& f) { return f.number == number; });
  if (flag == m.flags.end()) {
    raise_error(p, error::world_flag_not_found);
    return;
  }
  const int32_t r = p.vm.mem[me + slot::resolution];
  // Process coordinates are in units of 1/resolution: at resolution 100 a flag at x 250.5 gives
  // 250 * 100 = 25000. A resolution of 0, 1 or less counts as 1.
  const int64_t scale = r > 1 ? r : 1;
  p.vm.mem[me + slot::x] = static_cast<int32_t>(whole_part(flag->x) * scale);
  p.vm.mem[me + slot::y] = static_cast<int32_t>(whole_part(flag->y) * scale);
  Object* o = m.objects.at(p.vm.mem[me + slot::m8_object]);
  if (!o) return;
  o->point->x = flag->x;
  // Flags keep the program's y direction, so the process's y above needs no flip but the object's
  // point does. The point also keeps the fraction that the process's coordinates lose.
  o->point->y = static_cast<Fixed>(int64_t{to_fixed(kWorldYFlip)} - flag->y);
  Sector* s = find_sector(p, o->point->x, o->point->y, true);
  if (!s) {
    // The slot still holds the object's index here, so it is set to -1 only after the object is
    // destroyed.
    destroy_object(p, p.vm.mem[me + slot::m8_object]);
    p.vm.mem[me + slot::m8_object] = -1;
    set_status(p, me, status::killed);
    raise_error(p, error::object_outside_world);
    return;
  }
  if (s != o->sector) {
    // An object has a single next_in_sector link, so it must leave the old sector's list before it
    // joins the new one.
    unlink_object(*o);
    link_object(*o, s);
  }
}

}  // namespace builtin
}  // namespace ornqx
