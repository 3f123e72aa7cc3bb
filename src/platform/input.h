#pragma once
// Pointer input: the mouse or a finger. Receivers are components that implement
// PointerHandler on an object with a UIRect (or with none: the whole screen). A press goes
// to the topmost receiver under it (the last created); its drag and release go to the same
// receiver. Window mode feeds SDL events; headless runs and tests inject them.
#include <string>

#include "platform/math.h"

namespace qm {

struct PointerEvent {
  Vec2 position;  // screen pixels, origin at the top-left, y down
  int pointerId = 0;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
};

namespace input {

/// Where the pointer is now (the last pressed finger), in screen pixels.
Vec2 PointerPosition();
/// Number of fingers (or mouse buttons) down.
int TouchCount();

void InjectPointerDown(Vec2 pixels, int pointerId = 0);
void InjectPointerMove(Vec2 pixels, int pointerId = 0);
void InjectPointerUp(Vec2 pixels, int pointerId = 0);

/// Keyboard input for the text field that has the keyboard (the last one pressed); nothing
/// happens without one. Text is UTF-8 as the window's text input gives it.
enum class Key { Backspace, Enter, Escape };
void InjectText(const std::string& utf8);
void InjectKey(Key key);

}  // namespace input
}  // namespace qm
