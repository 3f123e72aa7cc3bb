#pragma once
// The shop's pictures, drawn from shapes: a side view of each car skin in its paint, its dark
// silhouette for a locked cell, and a swatch of each trail. Each picture is a prefab under
// the asset tables' folders, drawn around the canvas centre at its own pixel size (the
// ShopPicture on its root), so a cell can scale and move it into place.
#include "platform/ui.h"

namespace qm {

class ShopPicture : public Component {
 public:
  std::string TypeName() const override { return "ShopPicture"; }
  Vec2 pixelSize{360, 180};
};

/// Registers "Sprites/CarSkins/Skin<i>", "Sprites/CarShadows/Shadow<i>" (the silhouette of
/// skin i + 1) and "Sprites/TrailSprites/Trail<i>" (trail 0 is "no trail").
void RegisterShopPictures();

}  // namespace qm
