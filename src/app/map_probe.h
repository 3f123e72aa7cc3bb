#pragma once
// What the level tools need to know about a map before they play it: whether it builds
// without a warning, its field, where the car starts, and what the map says about itself.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"

namespace qm {

struct MapProbe {
  int level = 1;
  int mapIndex = 0;
  std::string mapName;                // "00".."129"
  std::string mapPath;                // the asset actually built ("" when nothing could be)
  bool built = false;                 // the level's own map was built (not a fallback)
  std::vector<std::string> warnings;  // warnings and errors logged while it was built
  Bounds field;
  Vec2 start;  // the road under the car
  Vec2 car;    // the car's origin, about 0.47 m above the road
  int finishRequire = 1;
  std::string idea;
  std::string mechanics;
  /// Height of the top of the solid, still things (ground, walls, saws) every
  /// kSurfaceStep metres across the field from its left side; below the field where none.
  std::vector<float> surface;
  static constexpr float kSurfaceStep = 0.1f;
  float SurfaceX(size_t i) const { return field.min.x + kSurfaceStep * static_cast<float>(i); }
};

/// Builds the map of a level in a session of its own and looks at it.
MapProbe ProbeMap(int level);

}  // namespace qm

namespace qm {
/// The file of a map in the asset folder: assets/Models/Maps_New/<name>.json.
std::filesystem::path MapFile(int mapIndex);
}  // namespace qm
