#pragma once
// What the desktop mobile-ads stand-in draws in the window, on top of the game: the
// collapsible banner (a strip at the bottom, opening expanded with a chevron to collapse it)
// and the app-open advert (the whole screen, with a close button). Rebuilt from the
// stand-in's state whenever it changes.
#include "platform/object.h"
#include "platform/scene.h"

namespace qm::services {

class DesktopMobileAds;

class MobileAdsOverlay {
 public:
  explicit MobileAdsOverlay(DesktopMobileAds& ads) : ads_(ads) {}
  void Sync();

  /// Canvas height of the collapsed strip and of the expanded banner (pixels).
  static constexpr float kStripHeight = 150;
  static constexpr float kExpandedHeight = 400;
  /// Drawing order: above the game's popups and the loading view.
  static constexpr int kBannerOrder = 900;
  static constexpr int kAppOpenOrder = 1000;

 private:
  void BuildBanner(GameObject& root, bool expanded);
  void BuildAppOpen(GameObject& root);

  DesktopMobileAds& ads_;
  Ref<GameObject> banner_;
  Ref<GameObject> appOpen_;
};

}  // namespace qm::services
