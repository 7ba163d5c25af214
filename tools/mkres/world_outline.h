// The walls of sectors given by their outlines: each outline's edges become
// walls with the sector in front, and an edge two outlines share becomes
// one two-sided wall between them.
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "world_model.h"

namespace mkres {

struct SectorOutline {
  int line;                      // of the description, for refusals
  int16_t sector;
  std::vector<int16_t> corners;  // point indices, around the sector either way
  WorldWall wall;                // textures, fade and flags of the walls made
};

class OutlineWalls {
 public:
  // Puts every outline in wall order and notes all corners; refuses
  // (WorldTextError) an outline with a corner that is not a point, two
  // consecutive corners at one spot, or no area.
  OutlineWalls(World& world, std::vector<SectorOutline> outlines);
  OutlineWalls(const OutlineWalls&) = delete;  // its edges point into its outlines
  OutlineWalls& operator=(const OutlineWalls&) = delete;
  // Appends the walls of outline `i` to the world's, or turns walls made
  // for an earlier outline into openings.
  void add_walls(size_t i);

 private:
  void orient(SectorOutline& o) const;
  std::vector<int16_t> corners_on_edge(int16_t from, int16_t to) const;
  void add_edge(const SectorOutline& o, int16_t from, int16_t to);

  struct Edge {
    size_t wall;
    const SectorOutline* outline;  // whose walls made it
  };

  World& world_;
  std::vector<SectorOutline> outlines_;
  std::vector<int16_t> corner_points_;                  // every outline's corners, sorted
  std::map<std::pair<int16_t, int16_t>, Edge> edges_;  // walls made, by their two points
};

}  // namespace mkres
