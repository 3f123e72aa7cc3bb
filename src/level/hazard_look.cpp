/*
 * Start builds the drawing from child shapes: a striped panel, a lip and one polygon of teeth. It
 * takes the zone's world size from the object's scale and lays the shapes out under a child with
 * the inverse scale. SpikeCount picks a whole number of teeth, which are then resized to fill the
 * width.
 */
#include "level/hazard_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/render.h"

namespace qm {
namespace {

constexpr Color kYellow{1.0f, 0.78f, 0.12f, 1};
constexpr Color kStripe{0.13f, 0.12f, 0.14f, 1};
constexpr Color kSteelTop{0.95f, 0.96f, 0.98f, 1};
constexpr Color kSteelBottom{0.60f, 0.63f, 0.70f, 1};
constexpr Color kSteelLine{0.22f, 0.24f, 0.30f, 1};

}  // namespace

int HazardLook::SpikeCount(float width, float spikeWidth) {
  // Written as negations so that NaN also gives one spike instead of reaching lround.
  if (!(spikeWidth > 0) || !(width > 0)) return 1;
  // Rounds to nearest: 2.0 / 0.34 is about 5.88, so 6 teeth, each drawn 0.333 wide.
  return std::max(1, static_cast<int>(std::lround(width / spikeWidth)));
}

void HazardLook::Start() {
  const Vec2 scale = transform().lossyScale();
  if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) {
    log::Warning("HazardLook on \"" + gameObject().name() + "\": zero scale, nothing drawn");
    return;
  }
  // Under this child one unit is one world unit again.
  GameObject& look = CreateObject("HazardLook");
  look.transform().SetParent(&transform(), false);
  look.transform().SetLocalScale({1 / scale.x, 1 / scale.y, 1});
  // A mirrored object has a negative scale; sizes must stay positive.
  const float w = std::fabs(size.x * scale.x), h = std::fabs(size.y * scale.y);

  auto& panel = AddShapeChild(look, "Stripes", {0, 0}, sortingOrder);
  panel.SetBox({w, h}, std::min(0.1f, h / 4));
  panel.fillColor = kYellow;
  panel.pattern = ShapePattern::HazardStripes;
  panel.patternColor = kStripe;
  panel.stripeWidth = 0.2f;
  panel.outlineWidth = 0.08f;
  panel.outlineColor = kStripe;

  // A darker lip along the top, the spikes stand on it.
  auto& lip = AddShapeChild(look, "Lip", {0, h / 2 - 0.04f}, sortingOrder + 1);
  lip.SetBox({w + 0.06f, 0.12f}, 0.05f);
  lip.fillColor = {0.28f, 0.29f, 0.34f, 1};

  // One concave polygon for the whole row of spikes.
  const int n = SpikeCount(w, spikeWidth);
  const float step = w / static_cast<float>(n);
  // Each tooth adds its tip and right base, which is also the next one's left base: 6 teeth make
  // 13 points.
  std::vector<Vec2> teeth = {{-w / 2, 0}};
  for (int i = 0; i < n; ++i) {
    const float x0 = -w / 2 + step * static_cast<float>(i);
    teeth.push_back({x0 + step / 2, spikeHeight});
    teeth.push_back({x0 + step, 0});
  }
  // The lip's upper edge: its centre h/2 - 0.04 plus half its 0.12 height.
  auto& spikes = AddShapeChild(look, "Spikes", {0, h / 2 + 0.02f}, sortingOrder + 1);
  spikes.SetPolygon(teeth);
  spikes.useGradient = true;
  spikes.topColor = kSteelTop;
  spikes.bottomColor = kSteelBottom;
  spikes.outlineWidth = 0.05f;
  spikes.outlineColor = kSteelLine;
}

}  // namespace qm
