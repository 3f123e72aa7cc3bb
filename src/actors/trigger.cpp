/*
 * Derives the switch's state from a list of the colliders resting on it: pressed while the list
 * has entries, free when it is empty. The enter and exit callbacks edit the list and then call
 * CheckTrigger, which redraws the cap and passes a change of state to the receiver that Start
 * looked up.
 */
#include "actors/trigger.h"

#include <algorithm>

#include "actors/mechanism_parts.h"
#include "audio/sfx_manager.h"

namespace qm {

void Trigger::Start() {
  _receiver = nullptr;
  if (GameObject* obj = _receiverObj.get()) {
    // The first component that implements ITriggerable wins; later ones on the same object are not
    // told.
    for (auto& c : obj->components())
      if (auto* r = dynamic_cast<ITriggerable*>(c.get())) {
        _receiver = r;
        break;
      }
  }
  if (!_receiver)
    log::Error("object \"" + gameObject().name() + "\": component \"Trigger\": field " +
               "\"_receiverObj\" " +
               (_receiverObj ? "names \"" + _receiverObj->name() +
                                   "\", which has no switch "
                                   "receiver (Elevator, "
                                   "Elevator2Way, Canon)"
                             : "is not set") +
               "; the switch moves nothing");
  if (!_trigger) _trigger = ChildNamed(*this, "Cap");
  _started = true;
  // Cleared with _started already true, so a collider listed before Start makes CheckTrigger see
  // false turn to true and send OnTrigger(true).
  _isTrigger = false;
  CheckTrigger();
}

void Trigger::OnTriggerEnter(Collider& other) {
  // Each collider is listed once, so a repeated enter still needs just one exit to free the
  // switch.
  const bool listed = std::any_of(_listPresure.begin(), _listPresure.end(),
                                  [&](const Ref<Collider>& c) { return c.get() == &other; });
  if (!listed) _listPresure.emplace_back(&other);
  if (SFXManager* sfx = SFXManager::Instance())
    sfx->PlaySound(Config::SOUND_INDEX::BUTTON_TRIGGER, 1.0f);
  CheckTrigger();
}

void Trigger::OnTriggerExit(Collider& other) {
  std::erase_if(_listPresure, [&](const Ref<Collider>& c) { return c.get() == &other; });
  CheckTrigger();
}

void Trigger::CheckTrigger() {
  const bool was = _isTrigger;
  _isTrigger = !_listPresure.empty();
  if (GameObject* cap = _trigger.get()) {
    cap->transform().SetLocalPosition({0, _isTrigger ? _minBtnY : _maxBtnY, 0});
    if (auto* look = cap->GetComponent<ShapeRenderer>())
      look->fillColor = _isTrigger ? _pressedColor : _freeColor;
  }
  // Before the switch has started (a body resting on it as the map is built) there is no
  // receiver yet; Start then sets the free state without telling anyone.
  if (!_started || was == _isTrigger || !_receiver) return;
  _receiver->OnTrigger(_isTrigger);
}

}  // namespace qm
