// Making tweens and laying out sequences.
#include <algorithm>
#include <string>

#include "engine/tween/node.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace qm::tween {

namespace {
// The casts pick the object's real kind at run time; an object that is neither gives null, which
// StartTransform reports.
Transform* TransformOf(Object& target) {
  if (auto* go = dynamic_cast<GameObject*>(&target)) return &go->transform();
  if (auto* c = dynamic_cast<Component*>(&target)) return &c->transform();
  return nullptr;
}
}  // namespace

Tween TweenEngine::StartTransform(Object& target, Property property, Vec3 to, float duration,
                                  uint8_t axes) {
  if (target.IsDestroyed()) return {};  // like a tween whose target dies: nothing happens
  Transform* transform = TransformOf(target);
  if (!transform) {
    log::Error("tween: a transform tween needs a GameObject or a Component as its target");
    return {};
  }
  // The start value is not read here but in Goto once the delay is over, so a tween waiting its
  // turn starts from wherever the target is by then.
  const uint32_t slot = Allocate(property, &target);
  Node& n = At(slot);
  n.transform = transform;
  // For a Component target the slot's key is the component and this is its GameObject, so
  // KillTweensOf finds the tween through either.
  n.object = &transform->gameObject();
  n.to = to;
  // A negative duration becomes 0: the tween reaches its end in the first step after its delay.
  n.duration = std::max(0.0f, duration);
  // Unknown bits are dropped, and a mask with no valid axis means all axes.
  n.axes = (axes & kAxesAll) ? (axes & kAxesAll) : kAxesAll;
  return Tween(slot, n.serial);
}

Tween TweenEngine::StartFade(Object& owner, Fadable& target, float to, float duration) {
  if (owner.IsDestroyed()) return {};
  const uint32_t slot = Allocate(Property::Alpha, &owner);
  Node& n = At(slot);
  n.fadable = &target;
  // Single numbers travel in x; y and z stay unused.
  n.to = {to, 0, 0};
  n.duration = std::max(0.0f, duration);
  return Tween(slot, n.serial);
}

Tween TweenEngine::StartValue(Object& owner, float from, float to, float duration,
                              std::function<void(float)> apply) {
  if (owner.IsDestroyed()) return {};
  const uint32_t slot = Allocate(Property::Value, &owner);
  Node& n = At(slot);
  n.from = {from, 0, 0};
  n.to = {to, 0, 0};
  // There is no property to read a start from, so the given one must count as known; From then
  // swaps the two ends.
  n.fromKnown = true;
  n.duration = std::max(0.0f, duration);
  n.apply = std::move(apply);
  return Tween(slot, n.serial);
}

TweenSequence TweenEngine::StartSequence(Object* owner) {
  if (owner && owner->IsDestroyed()) return {};
  const uint32_t slot = Allocate(Property::Sequence, owner);
  return TweenSequence(slot, At(slot).serial);
}

// Checks everything before changing either node, so a refused call leaves both as they were.
void TweenEngine::AddToSequence(const TweenHandle& seq, const TweenHandle& child, Place place,
                                float at) {
  const char* what = place == Place::Append ? "Append" : place == Place::Join ? "Join" : "Insert";
  Node* s = Resolve(seq);
  Node* c = Resolve(child);
  if (!s || s->state != NodeState::Playing) return;
  if (!c || c->state != NodeState::Playing) return;  // already gone: nothing to add
  auto refuse = [&](const char* why) {
    log::Warning(std::string("tween sequence: ") + what + " ignored: " + why + Describe(*c) +
                 " into" + Describe(*s));
  };
  if (s->started || s->elapsed > 0) return refuse("the sequence has already started");
  if (c->parent != kNone) return refuse("the tween is already in a sequence");
  if (c->started || c->elapsed > 0) return refuse("the tween has already started");
  // Climbs from the sequence through its parents. If A contains B, adding A to B visits B, then A,
  // and is refused; otherwise walks up and down the tree would never end.
  for (uint32_t p = seq.slot_;; p = At(p).parent) {
    if (p == child.slot_) return refuse("a sequence cannot contain itself");
    if (At(p).parent == kNone) break;
  }
  if (c->loops < 0) {
    log::Warning("tween sequence: a tween that loops forever plays one cycle inside a sequence" +
                 Describe(*c));
    c->loops = 1;
  }
  // Append a tween of 2 s (start 0, length 2), join one of 3 s (start 0, length 3), append one of
  // 1 s: it starts at 3 and the length becomes 4.
  const double start = place == Place::Append ? s->length
                       : place == Place::Join ? s->lastAt
                                              : std::max(0.0, double(at));
  Item item;
  item.at = start;
  item.child = child.slot_;
  s->items.push_back(std::move(item));
  s->lastAt = start;
  // The span can be added up now because SetDelay and SetLoops are refused once the child has a
  // parent.
  s->length = std::max(s->length, start + Span(*c));
  // From here the frame's pass skips the child; the sequence moves it and frees its slot.
  c->parent = seq.slot_;
  dirty_ = true;  // the child leaves the top-level list
}

void TweenEngine::AddInterval(const TweenHandle& seq, float seconds) {
  Node* s = Resolve(seq);
  if (!s || s->state != NodeState::Playing) return;
  if (s->started || s->elapsed > 0) {
    log::Warning("tween sequence: AppendInterval ignored: the sequence has already started" +
                 Describe(*s));
    return;
  }
  // Leaves lastAt alone, so a Join after an interval still starts with the tween added before it.
  s->length += std::max(0.0f, seconds);
}

void TweenEngine::AddCallback(const TweenHandle& seq, float at, std::function<void()> action) {
  Node* s = Resolve(seq);
  if (!s || s->state != NodeState::Playing) return;
  if (s->started || s->elapsed > 0) {
    log::Warning("tween sequence: a callback was not added: the sequence has already started" +
                 Describe(*s));
    return;
  }
  Item item;
  item.at = at < 0 ? s->length : double(at);
  item.callback = std::move(action);
  // A callback past the end lengthens the timeline: at 5 s in a sequence of 2 s, the length
  // becomes 5, so the callback is reached.
  s->length = std::max(s->length, item.at);
  s->items.push_back(std::move(item));
}

}  // namespace qm::tween
