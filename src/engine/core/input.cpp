#include "platform/input.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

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

// The topmost active receiver under the pixel, in the order the UI is drawn: root trees by
// their canvas sorting order (then creation), each tree parent first and siblings in order;
// the last one found is on top. A button on a rectangle receives presses too (it is clicked
// when the press ends on it).
void FindReceiver(GameObject& o, Vec2 pixel, Component*& found) {
  if (!o.activeSelf()) return;
  const UIRect* rect = o.GetComponent<UIRect>();
  if (!rect || rect->Contains(pixel)) {
    for (auto& c : o.components()) {
      if (!c->enabled() || c->IsDestroyed()) continue;
      if (dynamic_cast<PointerHandler*>(c.get())) found = c.get();
      if (auto* button = dynamic_cast<Button*>(c.get()); button && rect && button->interactable)
        found = c.get();
    }
  }
  for (Transform* child : o.transform().children()) FindReceiver(child->gameObject(), pixel, found);
}

Component* ReceiverAt(Vec2 pixel) {
  std::vector<std::pair<int, GameObject*>> roots;
  for (GameObject* o : AllObjects()) {
    if (o->transform().parent()) continue;
    const UICanvas* order = o->GetComponent<UICanvas>();
    roots.emplace_back(order ? order->sortingOrder : 0, o);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Component* found = nullptr;
  for (const auto& [order, root] : roots) FindReceiver(*root, pixel, found);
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
  if (PointerHandler* handler = AsHandler(receiver))
    handler->OnPointerDown({pixels, pointerId});
  else if (auto* button = dynamic_cast<Button*>(receiver))
    button->isPressed = true;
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
    button->isPressed = false;
    const UIRect* rect = button->gameObject().GetComponent<UIRect>();
    if (rect && rect->Contains(pixels)) button->Click();
  }
}

}  // namespace qm::input
