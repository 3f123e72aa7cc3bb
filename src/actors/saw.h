#pragma once
// A saw blows up any car that touches it.
#include "platform/physics.h"

namespace qm {

class Saw : public Component {
 public:
  std::string TypeName() const override { return "Saw"; }
  void OnCollisionEnter(const Collision& collision) override;
};

/// Turns its object at a steady speed (a saw's blade); for visuals without colliders.
class Spinner : public Component {
 public:
  std::string TypeName() const override { return "Spinner"; }
  float _degreesPerSecond = -360;
  void Update() override;
};

}  // namespace qm
