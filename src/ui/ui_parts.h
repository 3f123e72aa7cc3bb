#pragma once
// Small builders of UI elements that the scenes share: a rectangle, a text label and a
// filled rounded panel, each a child of a given object.
#include <string>

#include "platform/ui.h"

namespace qm::ui {

/// A child object of `parent` with a rectangle on the canvas.
GameObject& Element(GameObject& parent, const std::string& name, Vec2 center, Vec2 size);
TextLabel& Label(GameObject& obj, const std::string& text, float size, Color color = {1, 1, 1, 1});
/// A filled rounded panel as a child of `parent`; a radius of half the height makes a pill,
/// of half a square's side a disc.
Image& Panel(GameObject& parent, const std::string& name, Vec2 center, Vec2 size, Color color,
             float radius);
/// The soft shadow under raised buttons and panels.
inline constexpr Color kShadow{0.05f, 0.08f, 0.18f, 0.28f};
/// A raised pill-shaped button with a caption; its rectangle is its touch area.
Button& PillButton(GameObject& parent, const std::string& name, Vec2 center, Vec2 size,
                   const std::string& caption, float fontSize, Color face, Color text);
inline Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace qm::ui
