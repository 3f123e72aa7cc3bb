#pragma once
// UI elements as data: labels, images, buttons, switches, input fields, group opacity and
// the event system's drag threshold. Positions are in canvas pixels of the 1080 x 1920
// portrait canvas (origin at the top-left), kept on the element as its rectangle; an object's
// local position moves it and its children from there (x to the right, y up, in pixels).
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace qm {

/// A rectangle on the canvas: centre and size in pixels.
class UIRect : public Component {
 public:
  std::string TypeName() const override { return "UIRect"; }
  Vec2 center{540, 960};
  Vec2 size{100, 100};
  bool Contains(Vec2 pixel) const {
    return pixel.x >= center.x - size.x / 2 && pixel.x <= center.x + size.x / 2 &&
           pixel.y >= center.y - size.y / 2 && pixel.y <= center.y + size.y / 2;
  }
};

class TextLabel : public Component, public tween::Fadable {
 public:
  std::string TypeName() const override { return "TextLabel"; }
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  float fontSize = 64;
  Color color{1, 1, 1, 1};
  /// Where the text sits across its rectangle (it is always centred top to bottom).
  enum class Align { Left, Center, Right };
  Align alignment = Align::Center;
  /// A copy of the text behind it, moved by shadowOffset (canvas pixels, y down); drawn
  /// when the shadow colour is not fully clear.
  Color shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{0, 4};
  /// A ring of this width (canvas pixels) around the letters; none at 0.
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  float alpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }

 private:
  std::string text_;
};

/// An image or a filled panel; fillAmount 0..1 draws that share (progress bars).
class Image : public Component, public tween::Fadable {
 public:
  std::string TypeName() const override { return "Image"; }
  Color color{1, 1, 1, 1};
  float fillAmount = 1;
  float cornerRadius = 0;
  float alpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }
};

/// Shows the world-unit model built below its object (renderers marked drawnByUi) in the
/// object's rectangle: the model's origin at the rectangle's centre plus `origin` (canvas
/// pixels), `pixelsPerUnit` canvas pixels to a world unit, y up.
class ModelPicture : public Component {
 public:
  std::string TypeName() const override { return "ModelPicture"; }
  float pixelsPerUnit = 100;
  Vec2 origin{0, 0};
};

/// Calls its listeners when clicked (by the pointer, or by tests and bindings).
class Button : public Component {
 public:
  std::string TypeName() const override { return "Button"; }
  bool interactable = true;
  /// Held down by the pointer: drawn pressed in (slightly smaller) until released.
  bool isPressed = false;
  /// False for touch blockers (a popup's backdrop), which must not move when pressed.
  bool sinksWhenPressed = true;
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  /// Runs the listeners when the button is active and interactable; returns whether it did.
  bool Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    auto copy = listeners_;
    for (auto& fn : copy) fn();
    return true;
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

/// An on/off switch.
class Toggle : public Component {
 public:
  std::string TypeName() const override { return "Toggle"; }
  bool isOn() const { return isOn_; }
  /// Changes the state; listeners hear it only when it changed and notify is set.
  void SetIsOn(bool on, bool notify = true) {
    if (on == isOn_) return;
    isOn_ = on;
    if (notify)
      for (auto& fn : onValueChanged_) fn(on);
  }
  void AddListener(std::function<void(bool)> fn) { onValueChanged_.push_back(std::move(fn)); }

 private:
  bool isOn_ = false;
  std::vector<std::function<void(bool)>> onValueChanged_;
};

/// A text input. A press on it gives it the keyboard (a press elsewhere takes it away);
/// typed text is added, backspace removes the last character, enter ends the edit (what the
/// keyboard's "done" does) and hands the text to the listeners. The text is shown in
/// `textComponent`, with a caret while it has the keyboard.
class InputField : public Component, public PointerHandler {
 public:
  std::string TypeName() const override { return "InputField"; }
  std::string text;
  Ref<TextLabel> textComponent;
  /// Most characters kept (0: no limit).
  int characterLimit = 0;
  bool isFocused() const { return focused_; }
  void SetFocused(bool focused) {
    focused_ = focused;
    Refresh();
  }
  void Type(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
      // Whole UTF-8 characters only: a lead byte and its continuation bytes.
      size_t n = 1;
      while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
      if (characterLimit > 0 && Characters() >= characterLimit) break;
      text.append(utf8, i, n);
      i += n;
    }
    Refresh();
  }
  void Backspace() {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
      text.pop_back();
    if (!text.empty()) text.pop_back();
    Refresh();
  }
  /// Shows the text (after it was set directly).
  void Refresh() {
    if (TextLabel* label = textComponent.get()) label->SetText(focused_ ? text + "|" : text);
  }
  void AddEndEditListener(std::function<void(const std::string&)> fn) {
    onEndEdit_.push_back(std::move(fn));
  }
  void EndEdit() {
    auto copy = onEndEdit_;
    for (auto& fn : copy) fn(text);
  }

 private:
  int Characters() const {
    int n = 0;
    for (char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
  }
  bool focused_ = false;
  std::vector<std::function<void(const std::string&)>> onEndEdit_;
};

/// Opacity of a whole group of UI elements (its object and children).
class CanvasGroup : public Component, public tween::Fadable {
 public:
  std::string TypeName() const override { return "CanvasGroup"; }
  float alpha() const override { return alpha_; }
  void SetAlpha(float a) override { alpha_ = a; }
  bool interactable = true;
  bool blocksRaycasts = true;

 private:
  float alpha_ = 1;
};

/// A vertical scroll view over its content object. The position is 1 with the top of the
/// content in view and 0 with its bottom; the content moves up by the part it overhangs.
/// Dragging the pointer over the view (or over an item on it) scrolls it; its content is
/// drawn and hit only inside the view's rectangle.
class ScrollRect : public Component, public PointerHandler {
 public:
  std::string TypeName() const override { return "ScrollRect"; }
  Ref<GameObject> content;
  /// Height of the content and of the visible window, in canvas pixels.
  float contentHeight = 0;
  float viewHeight = 0;
  float verticalNormalizedPosition() const { return position_; }
  void SetVerticalNormalizedPosition(float p) {
    position_ = p < 0 ? 0 : (p > 1 ? 1 : p);
    if (GameObject* c = content.get())
      c->transform().SetLocalPosition({0, (1 - position_) * Overhang(), 0});
  }
  void OnPointerDown(const PointerEvent& e) override {
    dragFromY_ = e.position.y;
    dragFromPosition_ = position_;
  }
  /// The content follows the pointer: dragging up by the overhang goes from top to bottom.
  void OnDrag(const PointerEvent& e) override {
    const float overhang = Overhang();
    if (overhang <= 0) return;
    SetVerticalNormalizedPosition(dragFromPosition_ + (e.position.y - dragFromY_) / overhang);
  }

 private:
  float Overhang() const { return contentHeight > viewHeight ? contentHeight - viewHeight : 0; }
  float position_ = 1;
  float dragFromY_ = 0;
  float dragFromPosition_ = 1;
};

/// On the root of a UI tree: trees are drawn by sorting order (higher on top), then in
/// creation order. A tree without one has order 0.
class UICanvas : public Component {
 public:
  std::string TypeName() const override { return "UICanvas"; }
  int sortingOrder = 0;
};

/// The UI event system: turns pointer input into down, drag and up notices.
class EventSystem : public Component {
 public:
  std::string TypeName() const override { return "EventSystem"; }
  /// Pixels the pointer must travel before a press becomes a drag.
  int pixelDragThreshold = 10;
  static EventSystem* current() { return FindFirstActive<EventSystem>(); }
};

}  // namespace qm
