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
  std::map<int, Ref<Component>> scrollOf;  // pointer id -> scroll view under its press
  Ref<Component> keyboardTo;               // the text field that has the keyboard
};

PointerState& State() {
  static PointerState s;
  if (s.generation != RuntimeGeneration()) s = PointerState{RuntimeGeneration()};
  return s;
}

// The topmost active receiver under the pixel, in the order the UI is drawn: root trees by
// their canvas sorting order (then creation), each tree parent first and siblings in order;
// the last one found is on top. A button on a rectangle receives presses too (it is clicked
// when the press ends on it). Rectangles are tested where they are drawn: shifted by the local
// positions of their object and its parents (a scrolled list's content). The content of a
// scroll view is only hit inside the view's rectangle, where it is drawn.
struct Hit {
  Component* receiver = nullptr;
  ScrollRect* scroll = nullptr;  // the scroll view holding the receiver, if any
};

void FindReceiver(GameObject& o, Vec2 pixel, Vec2 shift, ScrollRect* scroll, Hit& found) {
  if (!o.activeSelf()) return;
  const Vec3 offset = o.transform().localPosition();
  shift = shift + Vec2{offset.x, -offset.y};
  const Vec2 local = pixel - shift;
  const UIRect* rect = o.GetComponent<UIRect>();
  const bool inside = !rect || rect->Contains(local);
  if (inside) {
    for (auto& c : o.components()) {
      if (!c->enabled() || c->IsDestroyed()) continue;
      if (dynamic_cast<PointerHandler*>(c.get())) found = {c.get(), scroll};
      if (auto* button = dynamic_cast<Button*>(c.get()); button && rect && button->interactable)
        found = {c.get(), scroll};
    }
  }
  if (auto* view = o.GetComponent<ScrollRect>(); view && view->enabled() && rect) {
    if (!inside) return;
    scroll = view;
  }
  for (Transform* child : o.transform().children())
    FindReceiver(child->gameObject(), pixel, shift, scroll, found);
}

Hit ReceiverAt(Vec2 pixel) {
  std::vector<std::pair<int, GameObject*>> roots;
  for (GameObject* o : AllObjects()) {
    if (o->transform().parent()) continue;
    const UICanvas* order = o->GetComponent<UICanvas>();
    roots.emplace_back(order ? order->sortingOrder : 0, o);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Hit found;
  for (const auto& [order, root] : roots) FindReceiver(*root, pixel, {0, 0}, nullptr, found);
  return found;
}

// Where a button's rectangle is drawn: shifted by its object's and parents' local positions.
bool ButtonUnder(const Button& button, Vec2 pixel) {
  const GameObject& obj = button.gameObject();
  const UIRect* rect = obj.GetComponent<UIRect>();
  if (!rect) return false;
  Vec2 shift{0, 0};
  for (const Transform* t = &obj.transform(); t; t = t->parent()) {
    const Vec3 offset = t->localPosition();
    shift = shift + Vec2{offset.x, -offset.y};
  }
  return rect->Contains(pixel - shift);
}

// With multi-touch off only one finger exists for the game: the first one down, until it is
// up. Every event of another finger is dropped, position included.
bool Ignored(const PointerState& s, int pointerId) {
  if (device::MultiTouch()) return false;
  return !s.pressedOn.empty() && !s.pressedOn.contains(pointerId);
}

PointerHandler* AsHandler(Component* c) { return dynamic_cast<PointerHandler*>(c); }

InputField* Focused() { return dynamic_cast<InputField*>(State().keyboardTo.get()); }

// A press gives the keyboard to the text field under it, or takes it from the one that had it.
void MoveKeyboardTo(Component* receiver) {
  auto* field = dynamic_cast<InputField*>(receiver);
  InputField* old = Focused();
  if (old == field) return;
  if (old) old->SetFocused(false);
  State().keyboardTo = field;
  if (field) field->SetFocused(true);
}

}  // namespace

Vec2 PointerPosition() { return State().position; }
int TouchCount() { return static_cast<int>(State().pressedOn.size()); }

void InjectPointerDown(Vec2 pixels, int pointerId) {
  auto& s = State();
  if (Ignored(s, pointerId)) return;
  s.position = pixels;
  const Hit hit = ReceiverAt(pixels);
  Component* receiver = hit.receiver;
  s.pressedOn[pointerId] = receiver;
  s.scrollOf[pointerId] = hit.scroll;
  MoveKeyboardTo(receiver);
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
  if (!s.dragging[pointerId]) {
    EventSystem* ev = EventSystem::current();
    float threshold = ev ? static_cast<float>(ev->pixelDragThreshold) : 10.f;
    if (Distance(pixels, s.pressAt[pointerId]) < threshold) return;
    s.dragging[pointerId] = true;
    // A press on an item of a scroll view that turns into a drag scrolls the view instead:
    // the item is let go without a click.
    Component* scroll = s.scrollOf[pointerId].get();
    Component* pressed = it->second.get();
    if (scroll && pressed != scroll) {
      if (auto* button = dynamic_cast<Button*>(pressed)) button->isPressed = false;
      it->second = scroll;
      if (PointerHandler* view = AsHandler(scroll))
        view->OnPointerDown({s.pressAt[pointerId], pointerId});
    }
  }
  if (PointerHandler* receiver = AsHandler(it->second.get())) receiver->OnDrag({pixels, pointerId});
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
  s.scrollOf.erase(pointerId);
  Component* r = receiver.get();
  if (PointerHandler* handler = AsHandler(r)) {
    handler->OnPointerUp({pixels, pointerId});
  } else if (auto* button = dynamic_cast<Button*>(r)) {
    button->isPressed = false;
    if (ButtonUnder(*button, pixels)) button->Click();
  }
}

void InjectText(const std::string& utf8) {
  if (InputField* field = Focused(); field && field->isActiveAndEnabled()) field->Type(utf8);
}

void InjectKey(Key key) {
  InputField* field = Focused();
  if (!field || !field->isActiveAndEnabled()) return;
  switch (key) {
    case Key::Backspace:
      field->Backspace();
      break;
    case Key::Enter:
      // The edit ends: the field lets the keyboard go, then hears its text.
      State().keyboardTo = nullptr;
      field->SetFocused(false);
      field->EndEdit();
      break;
    case Key::Escape:
      State().keyboardTo = nullptr;
      field->SetFocused(false);
      break;
  }
}

}  // namespace qm::input
