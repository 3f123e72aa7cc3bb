#pragma once
// The game's own UI parts on top of the toolkit's builders (platform/ui_build.h): raised
// pill buttons and the shadow colour they share.
#include <string>

#include "platform/ui_build.h"

namespace qm::ui {

/// The soft shadow under raised buttons and panels.
inline constexpr Color kShadow{0.05f, 0.08f, 0.18f, 0.28f};
/// A raised pill-shaped button with a caption; its rectangle is its touch area.
Button& PillButton(GameObject& parent, const std::string& name, Vec2 center, Vec2 size,
                   const std::string& caption, float fontSize, Color face, Color text);
inline Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace qm::ui
