/*
 * Grows a stroke point by point, then turns it into a falling body. SetPosition appends each
 * accepted point to _points, the renderer and the edge collider together, and UsePhysics(true)
 * adds circles at the indices CirclePlacement picks. Points are kept in world coordinates while
 * the renderer and circles take offsets from the transform, so the object must not move while it
 * is being drawn.
 */
#include "drawing/line.h"

#include <algorithm>
#include <cmath>

#include "audio/sfx_manager.h"
#include "core/config.h"

namespace qm {

void Line::Start() {
  Vec3 p = transform().position();
  // The edge collider receives world points, so this offset cancels the object's position: at (2,
  // 1) the offset is (-2, -1), and a point (5, 3) stays at (5, 3).
  if (auto* c = _collider.get()) c->SetOffset({-p.x, -p.y});
  UsePhysics(false);
}

void Line::SetPosition(Vec2 pos) {
  if (_points.size() >= kMaxPoints) return;
  if (!CheckValidPos(pos)) return;
  if (!CheckResolution(pos)) return;
  _points.push_back(pos);
  Vec3 origin = transform().position();
  if (auto* r = _lineRenderer.get()) {
    r->SetPositionCount(r->positionCount() + 1);
    r->SetPosition(r->positionCount() - 1, {pos.x - origin.x, pos.y - origin.y, 0});
  }
  // The collider's points always equal _points. Appending keeps each point's cost flat;
  // the body is not simulated while drawn, so nothing is rebuilt until it turns physical.
  if (auto* c = _collider.get()) {
    if (c->pointCount() + 1 == static_cast<int>(_points.size()))
      c->AddPoint(pos);
    else
      c->SetPoints(_points);
  }
  SFXManager* sfx = SFXManager::Instance();
  // The sound waits for the second accepted point, so a mere tap stays silent.
  if (_points.size() > 1 && sfx && !sfx->_isSounding) sfx->PlayDrawSound();
}

bool Line::CheckValidPos(Vec2 pos) const {
  // NaN fails every comparison and would slip through the view test below, so it is refused first.
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return false;
  if (_camera == nullptr) _camera = Camera::Main();
  if (Camera* cam = _camera.get()) {
    const Bounds view = cam->ViewBounds();
    if (pos.x < view.min.x || pos.x > view.max.x || pos.y < view.min.y || pos.y > view.max.y)
      return false;
  }
  float radius = _collider ? _collider->edgeRadius() : 0.f;
  // Leaving out the "Line" layer keeps the stroke's own collider and the pen from blocking the
  // next point.
  uint32_t mask = physics::AllLayersExcept(physics::LayerIndex("Line"));
  return physics::OverlapCircleAll(pos, radius, mask).empty();
}

bool Line::CheckResolution(Vec2 pos) const {
  if (!_lineRenderer || _lineRenderer->positionCount() == 0) return true;
  if (_points.empty()) return true;
  return Distance(_points.back(), pos) >= Config::LINE_RES;
}

void Line::UsePhysics(bool isEnable) {
  Rigidbody* body = _ridgidBody.get();
  if (!body) return;
  body->SetSimulated(isEnable);
  body->SetBodyType(isEnable ? BodyType::Dynamic : BodyType::Kinematic);
  if (isEnable) BalanceCollider();
}

// Picks the first index, the last one, and multiples of n / (k - 1) between them. For n = 12, k is
// 4 and the step 4, giving 0, 4, 8, 11; for n = 10, k is 3 and the step 5, giving 0, 5, 9. k is at
// least 3, so the division is never by zero. Very short lines repeat indices: n = 2 gives 0, 1, 1.
std::vector<int> Line::CirclePlacement(int n) {
  int k = n <= 4 ? 3 : std::max(n / 3, 3);
  std::vector<int> at(static_cast<size_t>(k), 0);
  if (n <= 0) return at;
  at.back() = n - 1;
  int step = n / (k - 1);
  for (int i = 1; i <= k - 2; ++i) at[static_cast<size_t>(i)] = i * step;
  return at;
}

void Line::BalanceCollider() {
  const int n = static_cast<int>(_points.size());
  const std::vector<int> at = CirclePlacement(n);
  const float radius = _collider ? _collider->edgeRadius() : 0.f;
  for (size_t i = 0; i < at.size(); ++i) {
    auto& circle = gameObject().AddComponent<CircleCollider>();
    circle.SetRadius(radius);
    _listCollider.push_back(&circle);
  }
  // CirclePlacement returns zeros even for no points, and index 0 would then lie outside _points.
  if (_points.empty() || _listCollider.empty()) return;
  Vec3 origin = transform().position();
  // Circles and indices are paired by position, which relies on _listCollider being empty on
  // entry: call this once per line.
  for (size_t i = 0; i < _listCollider.size() && i < at.size(); ++i) {
    Vec2 p = _points[static_cast<size_t>(at[i])];
    _listCollider[i]->SetOffset({p.x - origin.x, p.y - origin.y});
  }
  if (SFXManager* sfx = SFXManager::Instance()) sfx->StopDrawSound();
}

}  // namespace qm
