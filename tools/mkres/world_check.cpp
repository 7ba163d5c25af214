// Things in a world that load but are probably not what its maker meant:
// the player accepts them, so the builder only warns.
#include "world_model.h"

namespace mkres {

namespace {

constexpr int kDarkestFade = 15;
constexpr int32_t kLastGraphicCode = 999;  // graphic files hold codes 1..999
constexpr int32_t kLargestCoordinate = 32767;  // positions become 16.16 numbers

// Code 0 means no texture and passes; -5 and 1000 both give a warning.
void texture(std::vector<std::string>& out, const std::string& what, const char* slot, int32_t code) {
  if (code != 0 && (code < 1 || code > kLastGraphicCode))
    out.push_back(what + ": " + slot + " texture code " + std::to_string(code) +
                  " is not 1..999, so no graphic can have it (drawn without texture)");
}

// The callers pass an unsigned 16-bit field, so only the upper end needs a test: 15 passes, 16 is
// reported.
void fade(std::vector<std::string>& out, const std::string& what, int value) {
  if (value > kDarkestFade)
    out.push_back(what + ": fade " + std::to_string(value) + " is beyond 15, the darkest light level");
}

}  // namespace

// Goes through points, walls and sectors in that order, so the warnings come out grouped by kind.
// The sectors must follow the walls, because their loop uses the counts that the wall loop
// gathers.
std::vector<std::string> world_warnings(const World& w) {
  std::vector<std::string> out;
  // The sign is tested before the cast to an unsigned type, since negative indices do occur: a
  // one-sided wall has a negative back.
  auto valid = [](int16_t i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; };
  for (size_t i = 0; i < w.points.size(); i++) {
    const WorldPoint& p = w.points[i];
    if (p.x < -kLargestCoordinate || p.x > kLargestCoordinate || p.y < -kLargestCoordinate || p.y > kLargestCoordinate)
      out.push_back("point " + std::to_string(i) + ": (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                    ") lies beyond -32767..32767, where positions overflow");
  }
  // How many wall sides name each sector. A wall with one sector on both sides adds two, which
  // does not matter because the counts are only compared with zero.
  std::vector<int> walls_of(w.sectors.size(), 0);
  for (size_t i = 0; i < w.walls.size(); i++) {
    const WorldWall& wl = w.walls[i];
    const std::string what = "wall " + std::to_string(i);
    if (valid(wl.front, w.sectors.size())) walls_of[wl.front]++;
    if (valid(wl.back, w.sectors.size())) walls_of[wl.back]++;
    // Walls with an index outside the point list skip this test, which keeps the lookups in range.
    // Positions are compared, not indices, so two different points at one spot are found as well.
    if (valid(wl.point1, w.points.size()) && valid(wl.point2, w.points.size())) {
      const WorldPoint &p = w.points[wl.point1], &q = w.points[wl.point2];
      if (p.x == q.x && p.y == q.y) out.push_back(what + ": both its points are at (" + std::to_string(p.x) + ", " +
                                                  std::to_string(p.y) + "), it has no length");
    }
    if (wl.back >= 0 && !(wl.flags & kWallTwoSided))
      out.push_back(what + ": it has a back sector but not the two_sided flag, so views draw it closed");
    if (wl.back >= 0 && wl.back == wl.front)
      out.push_back(what + ": sector " + std::to_string(wl.front) + " is both its front and its back");
    // The reverse of the back sector without its flag; a wall can match at most one of the two
    // tests.
    if (wl.back < 0 && (wl.flags & kWallTwoSided))
      out.push_back(what + ": it has the two_sided flag but no back sector");
    texture(out, what, "upper", wl.upper_texture);
    texture(out, what, "middle", wl.middle_texture);
    texture(out, what, "lower", wl.lower_texture);
    fade(out, what, wl.fade);
  }
  for (size_t i = 0; i < w.sectors.size(); i++) {
    const WorldSector& s = w.sectors[i];
    const std::string what = "sector " + std::to_string(i);
    // Equal heights pass: a closed sector gives no warning.
    if (s.ceiling < s.floor)
      out.push_back(what + ": its ceiling (" + std::to_string(s.ceiling) + ") is below its floor (" +
                    std::to_string(s.floor) + ")");
    if (!walls_of[i]) out.push_back(what + ": no wall has it on either side");
    texture(out, what, "floor", s.floor_texture);
    texture(out, what, "ceiling", s.ceiling_texture);
    fade(out, what, s.fade);
  }
  // -1 asks for the placeholder sky.
  if (w.sky_texture < -1 || w.sky_texture > kLastGraphicCode)
    out.push_back("world: sky texture code " + std::to_string(w.sky_texture) + " is not 1..999");
  return out;
}

}  // namespace mkres
