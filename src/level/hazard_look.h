#pragma once
// The look of a death zone: a yellow panel with black diagonal stripes under a row of steel
// spikes. A zone is a unit box stretched by its object's scale, so the look is built in
// world units under a child that undoes that scale: stripes stay at 45 degrees and spikes
// keep their size however wide the zone is. Drawing only: it adds no collider.
#include <string>

#include "platform/math.h"
#include "platform/scene.h"

namespace qm {

class HazardLook : public Component {
 public:
  std::string TypeName() const override { return "HazardLook"; }
  /// Size of the zone in its own local units (the collider's box).
  Vec2 size{1, 1};
  /// Width of one spike at its base and its height, in world units.
  float spikeWidth = 0.34f;
  float spikeHeight = 0.32f;
  int sortingOrder = 5;

  void Start() override;
  /// Number of spikes that fit along a zone `width` world units wide (at least one).
  static int SpikeCount(float width, float spikeWidth);
};

}  // namespace qm
