#pragma once
// The physics world service: a FrameStage that keeps a Box2D world in line with the
// Rigidbody, Collider and WheelJoint components (platform/physics.h) and steps it.
//
// One fixed step (FixedStep):
//   1. sync: build bodies and fixtures of new or changed components, place bodies whose
//      transform was moved by game code (a teleport), rebuild colliders whose shape, scale or
//      layer changed; colliders of bodies that are not simulated wait until they are
//   2. pending moves, forces and impulses
//   3. the simulation step (velocity/position iterations 8/3)
//   4. poses of moving dynamic and kinematic bodies are written into their transforms,
//      parents before children
//   5. the contact and trigger hooks of the pairs whose touching changed during the step
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/physics.h"

namespace qm {

class PhysicsWorld final : public FrameStage {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float dt) override;

  /// Step 1 alone: brings the simulation in line with the components and transforms.
  void Sync();

  std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask);

  /// Counters for tests and benchmarks.
  struct Stats {
    int bodies = 0;              // simulation bodies (static ground included)
    int fixtures = 0;            // collision pieces
    int contacts = 0;            // broad-phase pairs of the last step
    uint64_t fixtureBuilds = 0;  // colliders (re)built since the world was created
    /// Wall-clock seconds spent in FixedStep while MeasureSteps is on. A measurement for
    /// benchmarks only: nothing in the simulation reads it.
    double stepSeconds = 0;
    /// The part of stepSeconds spent inside Box2D's own step.
    double simulateSeconds = 0;
    /// The longest single FixedStep, in wall-clock seconds (a measurement, as above).
    double worstStepSeconds = 0;
  };
  Stats stats() const;
  /// Turns on timing whole steps (stepSeconds, worstStepSeconds); off, a step reads the clock
  /// only around Box2D's own step (simulateSeconds).
  void MeasureSteps(bool on);
  /// Collision pieces of the body of `rb` (0 when it is not built).
  int FixtureCount(const Rigidbody& rb) const;

  /// The current runtime's physics world, or nullptr when none is installed.
  static PhysicsWorld* Current();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

/// Registers a PhysicsWorld with the runtime (and adopts components created before).
PhysicsWorld& InstallPhysics(Runtime& runtime);

}  // namespace qm
