#pragma once
// The mediation network's banner at the bottom of the screen: loaded once it is chosen as the
// game's banner, kept hidden until the game asks to show it, and loaded again after a failure
// with the same 2, 4 ... 64 s back-off as the interstitials. A click on it takes the player
// away from the game, so the next focus return offers no resume interstitial.
#include <string>

#include "platform/mediation.h"
#include "platform/scene.h"
#include "platform/sequence.h"

namespace qm::TidewellSDK {

class Banner : public Component {
 public:
  std::string TypeName() const override { return "Banner"; }

  bool _isInit = false;
  int _retryAttempt = 0;

  /// Subscribes to the banner notices, loads a banner and keeps it hidden.
  void InitializeBannerAds();
  /// Shows the banner when isEnable and the master switch are on, hides it otherwise;
  /// nothing before initialisation.
  void ShowBanner(bool isEnable);
  /// Hides the banner and loads a new one of the smart size.
  void ReloadBanner();
  /// Hides the banner and loads a medium-rectangle-size one in its place.
  void ReloadMrec();

  void BannerOnAdLoadedEvent(const services::AdInfo& info);
  void BannerOnAdLoadFailedEvent(const std::string& error);
  void BannerOnAdClickedEvent(const services::AdInfo& info);
  void BannerOnAdScreenPresentedEvent(const services::AdInfo& info);
  void BannerOnAdScreenDismissedEvent(const services::AdInfo& info);
  void BannerOnAdLeftApplicationEvent(const services::AdInfo& info);

 private:
  void LoadBanner(services::BannerSize size = services::BannerSize::Smart);
  Sequence LoadAfter(double seconds);
};

}  // namespace qm::TidewellSDK
