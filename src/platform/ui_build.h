#pragma once
// Small builders of UI elements on a canvas: a child rectangle, a rounded panel, a text
// label. Screens and the desktop advert and consent stand-ins build their views with them.
#include <string>

#include "platform/ui.h"

namespace qm::ui {

/// A child object of `parent` with a rectangle on the canvas.
inline GameObject& Element(GameObject& parent, const std::string& name, Vec2 center, Vec2 size) {
  GameObject& obj = CreateObject(name);
  obj.transform().SetParent(&parent.transform(), false);
  auto& rect = obj.AddComponent<UIRect>();
  rect.center = center;
  rect.size = size;
  return obj;
}

/// A text label on `obj` (which has a rectangle).
inline TextLabel& Label(GameObject& obj, const std::string& text, float size,
                        Color color = {1, 1, 1, 1}) {
  auto& label = obj.AddComponent<TextLabel>();
  label.SetText(text);
  label.fontSize = size;
  label.color = color;
  return label;
}

/// A text label on a new child rectangle of `parent`.
inline TextLabel& Text(GameObject& parent, const std::string& name, Vec2 center, Vec2 size,
                       const std::string& text, float fontSize, Color color,
                       TextLabel::Align align = TextLabel::Align::Center) {
  TextLabel& label = Label(Element(parent, name, center, size), text, fontSize, color);
  label.alignment = align;
  return label;
}

/// A filled rounded panel as a child of `parent`; a radius of half the height makes a pill,
/// of half a square's side a disc.
inline Image& Panel(GameObject& parent, const std::string& name, Vec2 center, Vec2 size,
                    Color color, float radius) {
  auto& image = Element(parent, name, center, size).AddComponent<Image>();
  image.color = color;
  image.cornerRadius = radius;
  return image;
}

}  // namespace qm::ui
