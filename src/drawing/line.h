#pragma once
// One drawn stroke: points in world coordinates shown as a polyline and backed by one body.
// While drawn the body is not simulated; when the stroke is accepted it turns dynamic, gets
// a chain of circles along its points, and falls like any other solid object.
#include <vector>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace qm {

class Line : public Component {
 public:
  std::string TypeName() const override { return "Line"; }
  Ref<LineRenderer> _lineRenderer;
  Ref<EdgeCollider> _collider;
  Ref<Rigidbody> _ridgidBody;
  /// Accepted points in world coordinates, in drawing order.
  std::vector<Vec2> _points;
  std::vector<CircleCollider*> _listCollider;

  /// The most points a line keeps: about 50 m of line, three and a half screen widths. Past
  /// it the line stops growing. It bounds the line's collision pieces, so that the physics
  /// step stays within a frame however the player scribbles, and its memory.
  static constexpr size_t kMaxPoints = 1000;

  void Start() override;
  /// Offers a candidate point; it is kept when free, on screen, far enough from the last one
  /// and while the line has fewer than kMaxPoints.
  void SetPosition(Vec2 pos);
  /// True when the point lies on the screen (the main camera's view; a finger cannot reach
  /// past it) and no collider outside the "Line" layer overlaps it.
  bool CheckValidPos(Vec2 pos) const;
  /// True for the first point, or when the point is at least LINE_RES from the last one.
  bool CheckResolution(Vec2 pos) const;
  void UsePhysics(bool isEnable);
  /// Lays circle colliders along the points (called when the line turns physical).
  void BalanceCollider();

  /// Point indices at which BalanceCollider places its circles for n points.
  static std::vector<int> CirclePlacement(int n);

 private:
  mutable Ref<Camera> _camera;  // the main camera, found on the first point test
};

}  // namespace qm
