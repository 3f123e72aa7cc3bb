/*
 * Builds a raised button from stacked rounded panels, shadow first and caption last, with the
 * Button component on their parent.
 */
#include "ui/ui_parts.h"

namespace qm::ui {

// A pill-shaped button with a caption.
Button& PillButton(GameObject& parent, const std::string& name, Vec2 center, Vec2 size,
                   const std::string& caption, float fontSize, Color face, Color text) {
  GameObject& obj = ui::Element(parent, name, center, size);
  const float r = size.y / 2;
  Panel(obj, "Shadow", center + Vec2{0, 9}, size, kShadow, r);
  Panel(obj, "Low", center + Vec2{0, 3}, size, Darker(face, 0.80f), r);
  // At height 100 the face ends 44 below the centre and Low 53, leaving a 9-pixel lip.
  Panel(obj, "Face", center - Vec2{0, 3}, size - Vec2{0, 6}, face, r - 3);
  // Covers only the straight part between the round ends, so a square button gets zero width.
  Panel(obj, "Shine", center + Vec2{0, -size.y * 0.27f}, {size.x - 2 * r, size.y * 0.16f},
        {1, 1, 1, 0.25f}, size.y * 0.08f);
  Label(ui::Element(obj, "Caption", center - Vec2{0, 3}, size), caption, fontSize, text);
  return obj.AddComponent<Button>();
}

}  // namespace qm::ui
