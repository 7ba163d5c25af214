// Objects of mode 8 processes: made when a process enters the world, kept
// in step with the process's slots at every frame end, destroyed when it
// leaves or is removed. Conversions between the program's units and the
// world's follow the process's `resolution`.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "mode8/engine.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

using namespace world;

constexpr int32_t kWorldCoordType = 3;
constexpr int32_t kMaxStep = 4095;
constexpr int32_t kMinObjectHeight = 8;
constexpr int32_t kObjectScale = 100;
constexpr int32_t kMaxAngleGraphs = 256;
constexpr int32_t kSideBySide = 32;  // camera this near: the object is not shown
constexpr double kThousandthsPerRadian = 57295.77951;

Fixed wrap(int64_t v) { return static_cast<Fixed>(v); }

bool shown_status(int32_t s) { return s == status::alive || s == status::frozen; }

Object* object_of(Player& p, int32_t process) {
  return p.mode8.objects.at(p.vm.mem[process + slot::m8_object]);
}

int32_t& slot_of(Player& p, int32_t process, int s) { return p.vm.mem[process + s]; }

// A process's x or y in the world's units (its `resolution` divides them).
int64_t world_units(Player& p, int32_t process, int s) {
  const int32_t r = slot_of(p, process, slot::resolution), v = slot_of(p, process, s);
  return r > 1 ? v / r : v;
}

// The direction (0 .. kAngleMask) in which the camera sees the object, or
// -1 when the camera stands side by side with it.
int64_t direction_seen_from(Player& p, int32_t camera, int32_t process, const Object& o) {
  const int64_t cx = world_units(p, camera, slot::x), cy = world_units(p, camera, slot::y);
  const int64_t ox = world_units(p, process, slot::x), oy = world_units(p, process, slot::y);
  if (std::llabs(cx - ox) <= kSideBySide && std::llabs(cy - oy) <= kSideBySide) return -1;
  const int64_t a = static_cast<int64_t>(std::atan2(static_cast<double>(cy - oy), static_cast<double>(ox - cx)) *
                                         kThousandthsPerRadian);
  int64_t b = (90000 - a) % kProgramTurn;
  if (b < 0) b += kProgramTurn;
  return ((b * kAngleUnits) / kProgramTurn + o.angle) & kAngleMask;
}

// The graphic the angle table at `table` gives for direction c, with the
// mirror bit of `flags` set for a negative entry; 0 when the table or its
// entry is unusable (then `flags` is left as it was).
int32_t graph_for_direction(Player& p, int32_t table, int64_t c, int32_t& flags) {
  if (!p.vm.valid_word(table)) return 0;
  const int32_t n = p.vm.mem[table];
  if (static_cast<uint32_t>(n - 1) > static_cast<uint32_t>(kMaxAngleGraphs - 1)) return 0;
  flags &= ~1;
  int64_t k = ((c + kAngleUnits / (2 * n)) * n) / kAngleUnits;
  if (k == n) k = 0;
  int32_t graph = p.vm.valid_word(int64_t{table} + 1 + k) ? p.vm.mem[table + 1 + k] : 0;
  if (graph < 0) {
    graph = wrap(-int64_t{graph});
    flags |= 1;
  }
  return graph;
}

// The graphic each view shows of an object with an angle table: the entry
// for the direction its camera sees it from, written back into the
// process's graph and flags as the views are visited.
template <class SeenBy>
void choose_from_angle_table(Player& p, int32_t process, Object& o, int32_t table, SeenBy seen_by) {
  const int32_t file = slot_of(p, process, slot::file);
  for (int i = 0; i < kViewSlots; ++i) {
    int32_t& graph = slot_of(p, process, slot::graph);
    int32_t& flags = slot_of(p, process, slot::flags);
    if (!seen_by(i)) {
      graph = 0;
      continue;
    }
    const int32_t camera = p.vm.mem[global::m8 + i * global::m8_entry_words + 1];
    if (!is_process(p, camera) || slot_of(p, camera, slot::status) == status::free) continue;
    const int64_t c = direction_seen_from(p, camera, process, o);
    graph = c < 0 ? 0 : graph_for_direction(p, table, c, flags);
    if (graph != 0) {
      o.view_texture[i] = sprite_texture(p, graph, file);
      o.view_mirror[i] = static_cast<uint8_t>(flags & 1);
      o.has_view_textures = true;
    }
  }
}

// The object's graphic for each view, chosen from the process's graph, or
// from its table of graphs by the angle at which each view's camera sees it.
void choose_view_textures(Player& p, int32_t process, Object& o) {
  Mode8& m = p.mode8;
  const int32_t st = slot_of(p, process, slot::status);
  const int32_t table = slot_of(p, process, slot::angle_graphs);
  const int32_t mask = slot_of(p, process, slot::view_mask);
  auto seen_by = [&](int i) { return m.view_region[i] != -1 && (mask == 0 || (mask >> i & 1)); };
  if (o.has_view_textures) {
    for (int i = 0; i < kViewSlots; ++i) o.view_texture[i] = nullptr, o.view_mirror[i] = 0;
    o.has_view_textures = false;
  }
  if (table > 0) {
    if (shown_status(st)) choose_from_angle_table(p, process, o, table, seen_by);
    return;
  }
  const int32_t graph = slot_of(p, process, slot::graph);
  if (graph == 0 || !shown_status(st)) return;
  Texture* t = sprite_texture(p, graph, slot_of(p, process, slot::file));
  const uint8_t mirror = static_cast<uint8_t>(slot_of(p, process, slot::flags) & 1);
  for (int i = 0; i < kViewSlots; ++i)
    if (seen_by(i)) o.view_texture[i] = t, o.view_mirror[i] = mirror, o.has_view_textures = true;
}

// The process's object leaves the world and the process is killed: its
// program put it outside every sector.
void lost_outside(Player& p, int32_t process) {
  destroy_object(p, slot_of(p, process, slot::m8_object));
  slot_of(p, process, slot::m8_object) = -1;
  set_status(p, process, status::killed);
}

int32_t clamped_step(Player& p, int32_t process) {
  int32_t& step = slot_of(p, process, slot::m8_step);
  step = std::clamp(step, 0, kMaxStep);
  return step;
}

}  // namespace

Fixed world_x(int32_t x, int32_t r) {
  return r <= 1 ? to_fixed(x) : wrap(((int64_t{x} * 256) / r) * 256);
}
Fixed world_y(int32_t y, int32_t r) {
  return r <= 1 ? to_fixed(wrap(int64_t{kWorldYFlip} - y)) : wrap((((int64_t{r} * kWorldYFlip - y) * 256) / r) * 256);
}
Fixed world_z(int32_t z, int32_t r) { return r <= 1 ? to_fixed(z) : wrap((int64_t{z} * kOne) / r); }
int32_t program_x(Fixed x, int32_t r) { return r <= 1 ? whole_part(x) : wrap(((int64_t{x} / 256) * r) / 256); }
int32_t program_y(Fixed y, int32_t r) {
  return r <= 1 ? wrap(int64_t{kWorldYFlip} - whole_part(y))
                : wrap(((int64_t{kWorldYFlip} * 256 - int64_t{y} / 256) * r) / 256);
}
int32_t program_z(Fixed z, int32_t r) { return r <= 1 ? whole_part(z) : wrap((int64_t{z} * r) / kOne); }

int32_t reduce_angle(int32_t angle) {
  int32_t a = angle % kProgramTurn;
  return a < 0 ? a + kProgramTurn : a;
}

int16_t engine_angle(int32_t reduced) {
  int32_t a = static_cast<int32_t>((int64_t{reduced} * kAngleUnits) / kProgramTurn) & kAngleMask;
  if (a % (kAngleUnits / 4) == 0) ++a;  // never exactly along an axis
  return static_cast<int16_t>(a);
}

void link_object(Object& o, Sector* s) {
  o.sector = s;
  o.next_in_sector = s ? s->objects : nullptr;
  if (s) s->objects = &o;
}

void unlink_object(Object& o) {
  if (!o.sector) return;
  for (Object** at = &o.sector->objects; *at; at = &(*at)->next_in_sector) {
    if (*at == &o) {
      *at = o.next_in_sector;
      break;
    }
  }
  o.sector = nullptr;
  o.next_in_sector = nullptr;
}

int32_t create_object(Player& p, int32_t process) {
  Mode8& m = p.mode8;
  Object* made = nullptr;
  try {
    made = &m.objects.add();
    made->point = &m.points.add();
  } catch (const std::bad_alloc&) {
    world_out_of_memory(p);
  }
  Object& o = *made;
  const int32_t r = slot_of(p, process, slot::resolution);
  o.process = process;
  o.flags = object_flag::at_creation;
  o.angle = engine_angle(reduce_angle(slot_of(p, process, slot::angle)));
  o.z = o.visual_z = world_z(slot_of(p, process, slot::z), r);
  o.point->x = world_x(slot_of(p, process, slot::x), r);
  o.point->y = world_y(slot_of(p, process, slot::y), r);
  o.height = to_fixed(slot_of(p, process, slot::height));
  o.radius = to_fixed(slot_of(p, process, slot::radius));
  o.step = to_fixed(clamped_step(p, process));
  o.scale = to_fixed(kObjectScale);
  o.texture = sprite_texture(p, slot_of(p, process, slot::graph), slot_of(p, process, slot::file));
  const int32_t index = m.objects.count() - 1;
  Sector* s = find_sector(p, o.point->x, o.point->y, true);
  if (!s) {
    record_world_error(p, error::object_outside_world);
    slot_of(p, process, slot::coord_type) = 0;
    slot_of(p, process, slot::prev_coord_type) = kWorldCoordType;
    destroy_object(p, index);
    return -1;
  }
  link_object(o, s);
  return index;
}

void destroy_object(Player& p, int32_t index) {
  Mode8& m = p.mode8;
  Object* o = m.objects.at(index);
  if (!o) return;
  unlink_object(*o);
  if (o->point) m.points.remove(m.points.index_of(o->point));
  m.objects.remove(index);
  // The last object took the freed index: its process follows it.
  Vm& vm = p.vm;
  const int32_t moved = m.objects.count();
  for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words)
    if (vm.mem[b + slot::m8_object] == index) vm.mem[b + slot::m8_object] = -1;
  if (moved == index) return;
  for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words) {
    if (vm.mem[b + slot::m8_object] == moved) {
      vm.mem[b + slot::m8_object] = index;
      break;
    }
  }
}

void destroy_all_objects(Player& p) {
  Vm& vm = p.vm;
  for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words) {
    if (vm.mem[b + slot::m8_object] < 0) continue;
    // Such a process gets a new object at the next frame end.
    vm.mem[b + slot::m8_object] = -1;
    vm.mem[b + slot::prev_coord_type] = 0;
  }
  Mode8& m = p.mode8;
  while (m.objects.count() > 0) {
    Object& o = m.objects[m.objects.count() - 1];
    unlink_object(o);
    if (o.point) m.points.remove(m.points.index_of(o.point));
    m.objects.remove(m.objects.count() - 1);
  }
}

void object_from_process(Player& p, int32_t process) {
  Object* op = object_of(p, process);
  if (!op) return;
  Object& o = *op;
  const int32_t r = slot_of(p, process, slot::resolution);
  int32_t& angle = slot_of(p, process, slot::angle);
  angle = reduce_angle(angle);
  o.z = world_z(slot_of(p, process, slot::z), r);
  // A position the program has not changed keeps the object's finer one.
  const Fixed x = world_x(slot_of(p, process, slot::x), r), y = world_y(slot_of(p, process, slot::y), r);
  const bool moved = r <= 1 ? (whole_part(o.point->x) != whole_part(x) || whole_part(o.point->y) != whole_part(y))
                            : (o.point->x != x || o.point->y != y);
  if (moved) {
    o.point->x = x;
    o.point->y = y;
    Sector* s = find_sector(p, x, y, true);
    if (!s) {
      lost_outside(p, process);
      record_world_error(p, error::object_outside_world);
      return;
    }
    if (s != o.sector) {
      unlink_object(o);
      link_object(o, s);
    }
  }
  o.angle = engine_angle(angle);
  o.height = to_fixed(std::max(slot_of(p, process, slot::height), kMinObjectHeight));
  o.radius = to_fixed(slot_of(p, process, slot::radius));
  o.step = to_fixed(clamped_step(p, process));
  o.texture = nullptr;
  choose_view_textures(p, process, o);
  if (slot_of(p, process, slot::flags) & 4) o.flags |= object_flag::translucent;
  else o.flags &= ~object_flag::translucent;
}

void object_to_process(Player& p, int32_t process) {
  Object* op = object_of(p, process);
  if (!op) return;
  const Object& o = *op;
  const int32_t r = slot_of(p, process, slot::resolution);
  int32_t& x = slot_of(p, process, slot::x);
  int32_t& y = slot_of(p, process, slot::y);
  int32_t& z = slot_of(p, process, slot::z);
  // A coarse slot is written only when the object has really left it, so
  // that it does not drift.
  if (r <= 1 || o.point->x != world_x(x, r)) x = program_x(o.point->x, r);
  if (r <= 1 || o.point->y != world_y(y, r)) y = program_y(o.point->y, r);
  if (r <= 1 || o.z != world_z(z, r)) z = program_z(o.z, r);
  slot_of(p, process, slot::m8_wall) = o.wall_index;
  slot_of(p, process, slot::m8_sector) = o.sector_index;
  slot_of(p, process, slot::m8_next_sector) = o.next_sector_index;
}

void mode8_frame_sync(Player& p) {
  // Before a world is loaded, mode 8 processes wait: they get their objects
  // at the first frame end after load_wld instead of being refused.
  if (!p.mode8.initialised) return;
  Vm& vm = p.vm;
  for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words) {
    if (vm.mem[b + slot::status] == status::free) continue;
    int32_t& coord = vm.mem[b + slot::coord_type];
    int32_t& prev = vm.mem[b + slot::prev_coord_type];
    int32_t& object = vm.mem[b + slot::m8_object];
    if (coord == kWorldCoordType && prev != kWorldCoordType) {
      object = create_object(p, b);
      if (object == -1) set_status(p, b, status::killed);
    } else if (coord != kWorldCoordType && prev == kWorldCoordType) {
      destroy_object(p, object);
      object = -1;
    }
    prev = coord;
    if (coord == kWorldCoordType) object_from_process(p, b);
    sched_touch(p, b);  // the block's coordinates and depth may have changed
  }
  run_views(p);
  for (int32_t b = vm.first_block; b <= vm.last_block; b += vm.block_words)
    if (vm.mem[b + slot::status] != status::free && vm.mem[b + slot::coord_type] == kWorldCoordType) {
      object_to_process(p, b);
      sched_touch(p, b);
    }
}

void mode8_destroy_object(Player& p, int32_t object) {
  if (p.mode8.initialised) destroy_object(p, object);
}

void object_avance(Player& p, int32_t process, int32_t angle, int32_t distance) {
  if (!p.mode8.initialised) return;
  object_from_process(p, process);
  Object* op = object_of(p, process);
  if (!op) return;
  Object& o = *op;
  const int32_t r = slot_of(p, process, slot::resolution);
  const int64_t speed = int64_t{distance} * kOne;
  o.speed = wrap(r > 1 ? speed / r : speed);
  const int16_t kept = o.angle;
  o.angle = static_cast<int16_t>((int64_t{reduce_angle(angle)} * kAngleUnits / kProgramTurn) & kAngleMask);
  o.wall_index = -1;
  o.next_sector_index = -1;
  update_object(p, o);
  o.angle = kept;
  object_to_process(p, process);
}

}  // namespace ornqx
