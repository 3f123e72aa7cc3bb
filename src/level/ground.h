#pragma once
// Solid ground of a map, described once by its outline: the collider, the filled shape and
// a cap along its upward-facing edges are made from the same points.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace qm {

class Ground : public Component {
 public:
  std::string TypeName() const override { return "Ground"; }
  /// Outline in the object's local space (any winding, concave allowed).
  std::vector<Vec2> points;
  /// "grass", "stone" or "wood": the look only.
  std::string style = "grass";
  float friction = 0.8f;

  void Awake() override;

  /// Runs of the outline's edges whose outward normal points up (where the cap is drawn).
  static std::vector<std::vector<Vec2>> UpperEdges(const std::vector<Vec2>& outline);
};

}  // namespace qm
