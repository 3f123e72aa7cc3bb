#include "actors/elevator.h"

#include <algorithm>
#include <cmath>

#include "actors/mechanism_parts.h"
#include "platform/time.h"

namespace qm {

void Elevator::Start() {
  // The prefab carries a mark for each kind; only this elevator's own kind shows, so a
  // player tells a lift that stays up from one that sinks again.
  if (GameObject* mark = ChildNamed(*this, kOneWayMark)) mark->SetActive(_isOneWay);
  if (GameObject* mark = ChildNamed(*this, kReversibleMark)) mark->SetActive(!_isOneWay);
  if (!_rbExtension)
    if (GameObject* platform = ChildNamed(*this, "Platform"))
      _rbExtension = platform->GetComponent<Rigidbody>();
  if (!_rbExtension) {
    LogMissingPart(*this, "_rbExtension", "Platform");
    return;
  }
  // The platform starts where the map's extension puts it.
  const float f = std::clamp(_extenValue, 0.0f, 1.0f);
  const Vec2 o = transform().position().xy();
  _rbExtension->SetPositionImmediate({o.x, o.y + _minExtendY + (_maxExtendY - _minExtendY) * f});
}

void Elevator::SetExtenBody() {
  Rigidbody* body = _rbExtension.get();
  if (!body) return;
  const float f = std::clamp(_extenValue, 0.0f, 1.0f);
  const Vec2 o = transform().position().xy();
  body->MovePosition({o.x, o.y + _minExtendY + (_maxExtendY - _minExtendY) * f});
}

void Elevator::OnTrigger(bool isTrigger) {
  // A rise or fall in progress halts where it is.
  StopAllSequences();
  if (_isOneWay && !isTrigger) return;
  StartSequence(StartElevator(isTrigger));
}

Sequence Elevator::StartElevator(bool isTrigger) {
  const float target = isTrigger ? 1.0f : 0.0f;
  const float start = _extenValue;
  const float duration = std::fabs(target - start) * kFullTravelSeconds;
  float elapsed = 0;
  for (;;) {
    elapsed += time::DeltaTime();
    // Already at the target: the first step ends the travel.
    const float q = duration > 0 ? elapsed / duration : 1.0f;
    const float percent = q < 0 ? 0.0f : std::min(q, 1.0f);
    _extenValue = start + (target - start) * percent;
    SetExtenBody();
    co_await NextFrame();
    if (percent >= 1) break;
  }
}

}  // namespace qm
