// Moving an object through the sectors: its pending move is cut into steps
// of at most 8 units, and after each step the walls of the few sectors
// around it decide whether it crosses into the next sector, climbs a step,
// or slides along a wall at a fixed clearance. Objects do not collide with
// each other; only walls, floors and ceilings constrain them.
//
// Position along a wall, H, runs from its point 1 toward point 2; the
// signed distance K from its line is negative on the front sector's side.
#include <algorithm>
#include <cstdlib>

#include "mode8/engine.h"

namespace ornqx {
namespace {

using namespace world;

constexpr Fixed kStepLimit = 8 * kOne;        // longest step of a move
constexpr int kStepShift = 19;                // steps = (longest component >> 19) + 1
constexpr Fixed kBoxMargin = 16 * kOne;       // added to the radius around a wall's box
constexpr Fixed kNearMargin = 8 * kOne;       // walls within radius + 8 are examined
constexpr Fixed kClearance = 10 * kOne;       // distance kept from a wall slid along
constexpr Fixed kFarCrossing = 1000 * kOne;   // best crossing distance before any wall
constexpr Fixed kEndLocation = 8 * kOne;      // this near a wall's end, the sector is found again
constexpr int kListedSectors = 4;             // sectors examined per step, the current one included

Fixed wrap(int64_t v) { return static_cast<Fixed>(v); }

struct Mover {
  Player& p;
  Object& o;
  Sector* current;
  Fixed x, y, z;
  Fixed lift = 0;
  Fixed best = kFarCrossing;
  Sector* listed[kListedSectors] = {};
  int listed_count = 0;

  void list(Sector* s) {
    if (!s || listed_count == kListedSectors) return;
    for (int i = 0; i < listed_count; ++i)
      if (listed[i] == s) return;
    listed[listed_count++] = s;
  }

  void enter(Sector* s) {
    unlink_object(o);
    link_object(o, s);
    current = s;
    if (z < s->floor) z = s->floor;
    lift = wrap(int64_t{o.visual_z} - z);
  }

  // Near a higher floor the lift grows toward it, reaching the far floor
  // when the object touches the wall.
  void step_up(Fixed k, const Sector& far) {
    const Fixed r = o.radius;
    const Fixed blended = fix_quotient(
        wrap(int64_t{fix_mul(far.floor, wrap(int64_t{r} - k))} + fix_mul(current->floor, k)), r);
    const Fixed rise = wrap(int64_t{blended} - z);
    if (rise >= lift) lift = rise;
  }

  bool passable(const WallPlacement& w) const {
    // A wall without a back sector always stops the object.
    if ((w.flags & wall_flag::impassable) || !w.back) return false;
    const Fixed top_floor = std::max(w.front->floor, w.back->floor);
    const Fixed low_ceiling = std::min(w.front->ceiling, w.back->ceiling);
    return int64_t{top_floor} - (int64_t{lift} + o.step) <= z && int64_t{low_ceiling} >= int64_t{z} + o.height &&
           int64_t{low_ceiling} - top_floor >= o.height;
  }

  // Pushes the position out to radius + 8 from a wall's end it is inside.
  void push_from_end(const Point& end) {
    const Fixed ex = wrap(int64_t{x} - end.x), ey = wrap(int64_t{y} - end.y);
    const int32_t dir = whole_part(fix_itan(ex, ey));
    const Fixed c = fix_cos(dir), s = fix_sin(dir);
    const Fixed along = std::abs(c) > std::abs(s) ? fix_quotient(ex, c) : fix_quotient(ey, s);
    const Fixed reach = wrap(int64_t{o.radius} + kNearMargin);
    if (along > 0 && along < reach) {
      x = wrap(int64_t{end.x} + fix_mul(reach, c));
      y = wrap(int64_t{end.y} + fix_mul(reach, s));
    }
  }

  // False when the examination of this sector ends (the object entered
  // another).
  bool examine(Sector& examined, const WallPlacement& at) {
    const Fixed r = o.radius;
    const int64_t margin = int64_t{r} + kBoxMargin;
    if (x < at.lo_x - margin || x > at.hi_x + margin || y < at.lo_y - margin || y > at.hi_y + margin) return true;
    const WallPlacement& w = at;
    const Fixed m = at.cos, l = at.sin;
    const Fixed rx = wrap(int64_t{x} - at.x1), ry = wrap(int64_t{y} - at.y1);
    const Fixed h = wrap(int64_t{fix_mul(m, rx)} + fix_mul(l, ry));
    const Fixed k = wrap(int64_t{fix_mul(m, ry)} - fix_mul(l, rx));
    if (std::llabs(k) >= int64_t{r} + kNearMargin) return true;

    if (passable(w)) {
      if (h < 0 || h > w.length) {
        int64_t along = whole_part(h);
        if (h > 0) along -= whole_part(w.length);
        const int64_t across = whole_part(k);
        const uint64_t sum = static_cast<uint64_t>(along * along + across * across);
        const Fixed dist = to_fixed(static_cast<int32_t>(long_sqrt(static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX)))));
        if (sum > UINT32_MAX || dist > r) return true;
        if (dist < kEndLocation) {
          Sector* found = find_sector(p, x, y, true);
          if (!found) return true;
          if (found != current) {
            enter(found);
            best = dist;
            return false;
          }
        }
        if (z > current->floor) return true;
        Sector* far = k > 0 ? w.front : w.back;
        list(far);
        if (far->floor <= current->floor) return true;
        step_up(dist, *far);
        return true;
      }
      // Beside the wall: the side the object is on, and the far side.
      Sector* side = k > 0 ? w.back : w.front;
      Sector* far = k > 0 ? w.front : w.back;
      const Fixed dist = k > 0 ? k : wrap(-int64_t{k});
      if (dist < best) {
        best = dist;
        if (side != current) {
          enter(side);
          return false;
        }
      }
      if (dist > r) return true;
      list(far);
      if (!(far->floor > current->floor && current->floor >= z)) return true;
      step_up(dist, *far);
      return true;
    }

    // A solid wall: pushed away from its ends, slid along its length.
    if (h < 0) {
      push_from_end(*at.wall->p1);
    } else if (h > w.length) {
      push_from_end(*at.wall->p2);
    } else {
      o.wall_index = at.wall->index;
      const Sector* other = w.front->index != o.sector_index ? w.front : w.back;
      o.next_sector_index = w.back && other ? other->index : -1;
      const Fixed clear = wrap(int64_t{r} + kClearance);
      const Fixed side = &examined == w.front ? wrap(-int64_t{clear}) : clear;
      x = wrap(int64_t{at.x1} + fix_mul(h, m) - fix_mul(side, l));
      y = wrap(int64_t{at.y1} + fix_mul(h, l) + fix_mul(side, m));
    }
    return true;
  }

  void settle_in_sector() {
    if (z < current->floor) z = current->floor;
    if (int64_t{z} + o.height >= current->ceiling) z = wrap(int64_t{current->ceiling} - o.height);
  }

  void examine_around() {
    listed_count = 0;
    list(current);
    best = kFarCrossing;
    for (int i = 0; i < listed_count; ++i) {
      Sector& s = *listed[i];
      const WallPlacement* places = p.mode8.sector_wall_places.data() + (s.walls - p.mode8.sector_walls.data());
      for (int32_t j = 0; j < s.wall_count; ++j)
        if (!examine(s, places[j])) break;
    }
  }
};

}  // namespace

void update_object(Player& p, Object& o) {
  if (!o.sector) {
    o.speed = 0;
    return;
  }
  o.sector_index = o.sector->index;
  Fixed dx = 0, dy = 0;
  if (o.speed != 0) {
    // Along (cos(-angle), -sin(-angle)): the cosine and sine of the angle.
    const int32_t* cs = kMathTables.cos_sin[(-o.angle) & kAngleMask];
    dx = fix_mul(cs[0], o.speed);
    dy = fix_mul(wrap(-int64_t{cs[1]}), o.speed);
  }
  const Fixed longest = std::max(std::abs(dx), std::abs(dy));
  const int32_t steps = longest <= kStepLimit ? 1 : (longest >> kStepShift) + 1;
  // Every step but the last is an equal share; the last takes what is left,
  // so that the whole distance is travelled.
  const Fixed share_x = steps == 1 ? dx : dx / steps, share_y = steps == 1 ? dy : dy / steps;
  Mover mv{p, o, o.sector, o.point->x, o.point->y, o.z};
  for (int32_t s = 0; s < steps; ++s) {
    const bool last = s == steps - 1;
    mv.x = wrap(int64_t{mv.x} + (last ? dx - int64_t{share_x} * (steps - 1) : share_x));
    mv.y = wrap(int64_t{mv.y} + (last ? dy - int64_t{share_y} * (steps - 1) : share_y));
    mv.settle_in_sector();
    mv.examine_around();
  }
  o.z = mv.z;
  o.visual_z = wrap(int64_t{mv.z} + mv.lift);
  move_point(*o.point, wrap(int64_t{mv.x} - o.point->x), wrap(int64_t{mv.y} - o.point->y));
  o.speed = 0;
}

}  // namespace ornqx
