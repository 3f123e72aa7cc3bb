#include "ui/shop_pictures.h"

#include <string>
#include <vector>

#include "actors/car_models.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "ui/ui_parts.h"

namespace qm {
namespace {

constexpr Vec2 kMid{540, 960};
// The car models in skin order ("Models/Cars/Car0".."Car6").
constexpr int kCarSkins = 7;

Color Hex(uint32_t rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f, a};
}

// A car skin from the side in a 360 x 180 box around the canvas centre: the car's own shapes
// (the ones it is drawn with in the level), or all of them in one dark ink for a locked skin.
void Car(GameObject& root, int skin, bool silhouette) {
  auto& box = root.AddComponent<UIRect>();
  box.center = kMid;
  box.size = {360, 180};
  auto& picture = root.AddComponent<ModelPicture>();
  // The cars span about 3.5 x 2.3 units around a point a little above their wheels' axle.
  picture.pixelsPerUnit = 76;
  picture.origin = {-4, 0};
  GameObject& model = CreateObject("Model");
  model.transform().SetParent(&root.transform(), false);
  if (!BuildCarLook(model, skin)) {
    log::Warning("shop picture: there is no car skin " + std::to_string(skin));
    return;
  }
  std::vector<Renderer*> parts;
  model.GetComponentsInChildren<Renderer>(parts);
  const Color ink{0.16f, 0.17f, 0.24f, 1};
  for (Renderer* part : parts) {
    part->drawnByUi = true;
    if (!silhouette) continue;
    if (auto* shape = dynamic_cast<ShapeRenderer*>(part)) {
      shape->useGradient = false;
      shape->fillColor = ink;
      shape->outlineColor = ink;
      shape->patternColor = ink;
    }
  }
}

// A trail swatch in a 100 x 200 box: a tapering streak from its colour to clear.
void Trail(GameObject& root, int index) {
  static const std::vector<std::pair<Color, Color>> colours = {
      {Hex(0xffb703), Hex(0xfb5607)}, {Hex(0xa2d2ff), Hex(0xcdb4db)},
      {Hex(0xadb5bd), Hex(0x6c757d)}, {Hex(0xb5e48c), Hex(0x52b69a)},
      {Hex(0xff70a6), Hex(0xff9770)}, {Hex(0xffe066), Hex(0xf4a261)},
  };
  auto& box = root.AddComponent<UIRect>();
  box.center = kMid;
  box.size = {100, 200};
  if (index == 0) {
    // No trail: a crossed-out ring.
    ui::Panel(root, "Ring", kMid, {96, 96}, {0.55f, 0.58f, 0.68f, 1}, 48);
    ui::Panel(root, "Hole", kMid, {72, 72}, {1, 1, 1, 1}, 36);
    Image& bar = ui::Panel(root, "Bar", kMid, {110, 14}, {0.55f, 0.58f, 0.68f, 1}, 7);
    bar.transform().SetLocalEulerAngles({0, 0, 45});
    return;
  }
  const auto& [from, to] = colours[static_cast<size_t>(index - 1) % colours.size()];
  for (int k = 0; k < 6; ++k) {
    const float t = static_cast<float>(k) / 5;
    Color col{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
              from.b + (to.b - from.b) * t, 1 - 0.75f * t};
    const float w = 80 - 50 * t;
    ui::Panel(root, "Puff" + std::to_string(k), kMid + Vec2{0, -80 + 32 * static_cast<float>(k)},
              {w, w}, col, w / 2);
  }
}

}  // namespace

void RegisterShopPictures() {
  for (int i = 0; i < kCarSkins; ++i) {
    resources::RegisterPrefab("Sprites/CarSkins/Skin" + std::to_string(i), [i](GameObject& root) {
      root.AddComponent<ShopPicture>().pixelSize = {360, 180};
      Car(root, i, false);
    });
    if (i == 0) continue;
    resources::RegisterPrefab("Sprites/CarShadows/Shadow" + std::to_string(i - 1),
                              [i](GameObject& root) {
                                root.AddComponent<ShopPicture>().pixelSize = {360, 180};
                                Car(root, i, true);
                              });
  }
  for (int i = 0; i < 7; ++i) {
    resources::RegisterPrefab("Sprites/TrailSprites/Trail" + std::to_string(i),
                              [i](GameObject& root) {
                                root.AddComponent<ShopPicture>().pixelSize = {100, 200};
                                Trail(root, i);
                              });
  }
}

}  // namespace qm
