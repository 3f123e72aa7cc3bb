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

  void Start() override;
  /// Offers a candidate point; it is kept when free and far enough from the last one.
  void SetPosition(Vec2 pos);
  /// True when no collider outside the "Line" layer overlaps the point.
  bool CheckValidPos(Vec2 pos) const;
  /// True for the first point, or when the point is at least LINE_RES from the last one.
  bool CheckResolution(Vec2 pos) const;
  void UsePhysics(bool isEnable);
  /// Lays circle colliders along the points (called when the line turns physical).
  void BalanceCollider();

  /// Point indices at which BalanceCollider places its circles for n points.
  static std::vector<int> CirclePlacement(int n);
};

}  // namespace qm
