#include "platform/input.h"

#include <map>

#include "engine/core/scene_runtime.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace qm::input {
namespace {

struct PointerState {
  uint64_t generation = 0;
  Vec2 position;
  std::map<int, Ref<Component>> pressedOn;  // pointer id -> receiver of its press
  std::map<int, Vec2> pressAt;
  std::map<int, bool> dragging;
};

PointerState& State() {
  static PointerState s;
  if (s.generation != RuntimeGeneration()) s = PointerState{RuntimeGeneration()};
  return s;
}

// The topmost active receiver under the pixel: the last created wins. A button on a
// rectangle receives presses too (it is clicked when the press ends on it).
Component* ReceiverAt(Vec2 pixel) {
  Component* found = nullptr;
  for (GameObject* o : AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    const UIRect* rect = o->GetComponent<UIRect>();
    if (rect && !rect->Contains(pixel)) continue;
    for (auto& c : o->components()) {
      if (!c->enabled()) continue;
      if (dynamic_cast<PointerHandler*>(c.get())) found = c.get();
      if (auto* button = dynamic_cast<Button*>(c.get()); button && rect && button->interactable)
        found = c.get();
    }
  }
  return found;
}

// With multi-touch off only one finger exists for the game: the first one down, until it is
// up. Every event of another finger is dropped, position included.
bool Ignored(const PointerState& s, int pointerId) {
  if (device::MultiTouch()) return false;
  return !s.pressedOn.empty() && !s.pressedOn.contains(pointerId);
}

PointerHandler* AsHandler(Component* c) { return dynamic_cast<PointerHandler*>(c); }

}  // namespace

Vec2 PointerPosition() { return State().position; }
int TouchCount() { return static_cast<int>(State().pressedOn.size()); }

void InjectPointerDown(Vec2 pixels, int pointerId) {
  auto& s = State();
  if (Ignored(s, pointerId)) return;
  s.position = pixels;
  Component* receiver = ReceiverAt(pixels);
  s.pressedOn[pointerId] = receiver;
  s.pressAt[pointerId] = pixels;
  s.dragging[pointerId] = false;
  if (PointerHandler* handler = AsHandler(receiver)) handler->OnPointerDown({pixels, pointerId});
}

void InjectPointerMove(Vec2 pixels, int pointerId) {
  auto& s = State();
  if (Ignored(s, pointerId)) return;
  s.position = pixels;
  auto it = s.pressedOn.find(pointerId);
  if (it == s.pressedOn.end()) return;
  PointerHandler* receiver = AsHandler(it->second.get());
  if (!receiver) return;
  if (!s.dragging[pointerId]) {
    EventSystem* ev = EventSystem::current();
    float threshold = ev ? static_cast<float>(ev->pixelDragThreshold) : 10.f;
    if (Distance(pixels, s.pressAt[pointerId]) < threshold) return;
    s.dragging[pointerId] = true;
  }
  receiver->OnDrag({pixels, pointerId});
}

void InjectPointerUp(Vec2 pixels, int pointerId) {
  auto& s = State();
  if (Ignored(s, pointerId)) return;
  s.position = pixels;
  auto it = s.pressedOn.find(pointerId);
  if (it == s.pressedOn.end()) return;
  Ref<Component> receiver = it->second;
  s.pressedOn.erase(it);
  s.pressAt.erase(pointerId);
  s.dragging.erase(pointerId);
  Component* r = receiver.get();
  if (PointerHandler* handler = AsHandler(r)) {
    handler->OnPointerUp({pixels, pointerId});
  } else if (auto* button = dynamic_cast<Button*>(r)) {
    const UIRect* rect = button->gameObject().GetComponent<UIRect>();
    if (rect && rect->Contains(pixels)) button->Click();
  }
}

}  // namespace qm::input
