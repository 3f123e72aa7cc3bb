#include "actors/elevator_2way.h"

#include "platform/log.h"
#include "platform/tween.h"

namespace qm {
namespace {

// Tweens a platform's local y. The platform is a kinematic body: each value is handed to
// the physics as a move, so that it pushes and carries what it meets instead of jumping.
void TweenLocalY(Rigidbody& platform, float toLocalY) {
  Transform& t = platform.transform();
  const float from = t.localPosition().y;
  Ref<Rigidbody> body = &platform;
  tween::Value(platform.gameObject(), from, toLocalY, Elevator2Way::DURATION, [body](float y) {
    Rigidbody* rb = body.get();
    if (!rb) return;
    Transform& tr = rb->transform();
    const Vec3 local = tr.localPosition();
    const Transform* parent = tr.parent();
    const Vec2 world = parent ? parent->TransformPoint({local.x, y}) : Vec2{local.x, y};
    rb->MovePosition(world);
  }).SetEase(tween::Ease::OutSine);
}

}  // namespace

bool Elevator2Way::Ready() const { return _rbExtension && _rbExtension1 && _base && _base1; }

void Elevator2Way::Start() {
  if (!Ready()) {
    log::Error("object \"" + gameObject().name() +
               "\": component \"Elevator2Way\": fields \"_rbExtension\", \"_rbExtension1\", "
               "\"_base\" and \"_base1\" must all be set; the platform pair does nothing");
    return;
  }
  // A waits MOVE_SIZE + _basePosY above its base, B as far below its base.
  const Vec3 a = _base->transform().position(), b = _base1->transform().position();
  _rbExtension->SetPositionImmediate({a.x, a.y + _basePosY + MOVE_SIZE});
  _rbExtension1->SetPositionImmediate({b.x, b.y - MOVE_SIZE - _basePosY});
}

void Elevator2Way::OnTrigger(bool isTrigger) {
  if (isTrigger) ChangePos();
}

void Elevator2Way::ChangePos() {
  if (!Ready()) return;
  tween::KillTweensOf(_rbExtension->gameObject());
  tween::KillTweensOf(_rbExtension1->gameObject());
  TweenLocalY(*_rbExtension, _base->transform().localPosition().y + _basePosY);
  TweenLocalY(*_rbExtension1, _base1->transform().localPosition().y - _basePosY);
}

}  // namespace qm
