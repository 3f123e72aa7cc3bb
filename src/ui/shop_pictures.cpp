#include "ui/shop_pictures.h"

#include <string>
#include <vector>

#include "platform/resources.h"
#include "ui/ui_parts.h"

namespace qm {
namespace {

constexpr Vec2 kMid{540, 960};

Color Hex(uint32_t rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f, a};
}

struct Paint {
  Color body, low, trim;
};

// The paints of the car models, in skin order.
const std::vector<Paint>& Paints() {
  static const std::vector<Paint> paints = {
      {Hex(0xff5a5f), Hex(0xc81d25), Hex(0xffffff)}, {Hex(0x4cc9f0), Hex(0x1f7ab8), Hex(0xf1faee)},
      {Hex(0x8ac926), Hex(0x4f7a12), Hex(0x3d3d3d)}, {Hex(0xffd23f), Hex(0xe0a100), Hex(0x1d1b2a)},
      {Hex(0xb388eb), Hex(0x6a3fb5), Hex(0xffd23f)}, {Hex(0xff9f1c), Hex(0xd35400), Hex(0xffe066)},
      {Hex(0xf8f9fa), Hex(0xadb5bd), Hex(0x1d3557)},
  };
  return paints;
}

// A car seen from the side in a 360 x 180 box around the canvas centre.
void Car(GameObject& root, const Paint& p, bool silhouette) {
  const Color ink{0.16f, 0.17f, 0.24f, 1};
  auto c = [&](Color col) { return silhouette ? ink : col; };
  auto& box = root.AddComponent<UIRect>();
  box.center = kMid;
  box.size = {360, 180};
  ui::Panel(root, "Cabin", kMid + Vec2{-10, -38}, {190, 80}, c(p.low), 30);
  ui::Panel(root, "Glass", kMid + Vec2{-10, -34}, {150, 54}, c({0.75f, 0.90f, 1.0f, 1}), 18);
  ui::Panel(root, "Body", kMid + Vec2{0, 18}, {340, 80}, c(p.body), 34);
  ui::Panel(root, "Stripe", kMid + Vec2{0, 18}, {300, 14}, c(p.trim), 7);
  for (float x : {-100.0f, 100.0f}) {
    ui::Panel(root, "Tyre", kMid + Vec2{x, 58}, {74, 74}, ink, 37);
    ui::Panel(root, "Hub", kMid + Vec2{x, 58}, {32, 32}, c({0.80f, 0.82f, 0.88f, 1}), 16);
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
  const auto& paints = Paints();
  for (size_t i = 0; i < paints.size(); ++i) {
    const Paint p = paints[i];
    resources::RegisterPrefab("Sprites/CarSkins/Skin" + std::to_string(i), [p](GameObject& root) {
      root.AddComponent<ShopPicture>().pixelSize = {360, 180};
      Car(root, p, false);
    });
    if (i == 0) continue;
    resources::RegisterPrefab("Sprites/CarShadows/Shadow" + std::to_string(i - 1),
                              [p](GameObject& root) {
                                root.AddComponent<ShopPicture>().pixelSize = {360, 180};
                                Car(root, p, true);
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
