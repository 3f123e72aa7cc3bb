#include "ui/tutorial_hint_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui_build.h"
#include "ui/coin_icon.h"

namespace qm::ui {
namespace {

// The tutorial maps' field is 14 m wide across the 1080-pixel canvas.
constexpr float kPixelsPerMetre = 1080.0f / 14.0f;
constexpr Vec2 kCentre{540, 960};
constexpr float kDotSpacing = 34;
constexpr Color kDot{1, 1, 1, 0.95f};
constexpr Color kDotRim{0.12f, 0.14f, 0.26f, 0.55f};  // keeps the dots visible over clouds

struct HintShape {
  const char* caption;
  std::vector<Vec2> path;  // metres from the tutorial point, y up: the stroke that solves the map
  Vec2 caption_at;         // canvas pixels from the point
  bool drop_arrow;         // the stroke falls onto what is below it
};

// Each path follows the winning stroke of its map, relative to where the map puts the hand.
const HintShape& ShapeOf(int index) {
  static const HintShape kShapes[] = {
      {"Draw a bridge!", {{-1.8f, -0.1f}, {1.8f, -0.1f}}, {0, -150}, false},
      {"Draw a ramp!", {{-2.6f, -0.65f}, {1.9f, 0.22f}, {2.5f, 0.24f}}, {0, -170}, false},
      {"Shield the car!", {{-3.0f, -0.9f}, {0.0f, 0.05f}, {3.0f, -0.9f}}, {0, -150}, false},
      {"Press the switch!", {{-1.5f, 2.1f}, {1.2f, 2.1f}}, {-300, -270}, true},
  };
  return kShapes[((index % 4) + 4) % 4];
}

Vec2 ToCanvas(Vec2 metres) {
  return {kCentre.x + metres.x * kPixelsPerMetre, kCentre.y - metres.y * kPixelsPerMetre};
}

void Dot(GameObject& root, const std::string& name, Vec2 at, float size) {
  Panel(root, name + "Rim", at, {size + 8, size + 8}, kDotRim, (size + 8) / 2);
  Panel(root, name, at, {size, size}, kDot, size / 2);
}

// Dots evenly spaced along the polyline, both ends included.
void DottedPath(GameObject& root, const std::vector<Vec2>& path) {
  int n = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vec2 a = ToCanvas(path[i]);
    const Vec2 b = ToCanvas(path[i + 1]);
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(std::lround(len / kDotSpacing)));
    for (int k = (i == 0 ? 0 : 1); k <= steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      const Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      Dot(root, "Dot" + std::to_string(n++), p, 20);
    }
  }
}

// A dotted arrow from under the stroke's middle down to the tutorial point: the line
// drops onto the switch there.
void DropArrow(GameObject& root, const std::vector<Vec2>& path) {
  const Vec2 a = ToCanvas(path.front());
  const Vec2 b = ToCanvas(path.back());
  const float top = (a.y + b.y) / 2 + 34;
  const Vec2 tip{(a.x + b.x) / 2, kCentre.y - 8};
  for (float y = top; y < tip.y - 20; y += 30) Dot(root, "ArrowShaft", {tip.x, y}, 14);
  Dot(root, "ArrowTip", tip, 16);
  for (int k = 1; k <= 2; ++k) {
    const float d = 14.0f * static_cast<float>(k);
    Dot(root, "ArrowLeft" + std::to_string(k), {tip.x - d, tip.y - d}, 14);
    Dot(root, "ArrowRight" + std::to_string(k), {tip.x + d, tip.y - d}, 14);
  }
}

}  // namespace

void TutorialHintArt(GameObject& root, int index) {
  auto& rect = root.AddComponent<UIRect>();
  rect.center = kCentre;
  rect.size = {10, 10};
  const HintShape& shape = ShapeOf(index);
  DottedPath(root, shape.path);
  if (shape.drop_arrow) DropArrow(root, shape.path);
  HandIcon(root, "Hand", ToCanvas(shape.path.front()), 150);
  const Vec2 at{kCentre.x + shape.caption_at.x, kCentre.y + shape.caption_at.y};
  GameObject& tag = Element(root, "Caption", at, {520, 90});
  Panel(tag, "Back", at, {480, 90}, {0.12f, 0.14f, 0.26f, 0.85f}, 45);
  Label(Element(tag, "Text", at, {480, 90}), shape.caption, 46);
}

}  // namespace qm::ui
