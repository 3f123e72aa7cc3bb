#pragma once
// The app-open advert: one full-screen advert of the mobile-ads network shown over the
// loading screen at a cold start. It decides when the loading screen may finish: right away
// when no advert is to be shown, after the advert closes when one is. It also starts the
// mobile-ads network for the collapsible banner.
#include <string>

#include "core/singleton.h"
#include "platform/mobile_ads.h"

namespace qm {

class AppOpenAdManager : public Singleton<AppOpenAdManager> {
 public:
  std::string TypeName() const override { return "AppOpenAdManager"; }
  void Awake() override;
  void OnDestroy() override;

  /// Starts the network when an app-open advert is wanted (isLoadAOA) or the collapsible
  /// banner runs, then loads an advert.
  void Init(bool isLoadAOA);
  /// Replaces any held advert by a new load.
  void LoadAppOpenAd();
  /// Shows the held advert while the loading screen is up, or ends the decision.
  void ShowAppOpenAd();

  /// A held advert the network can show, loaded less than four hours ago.
  bool IsAdAvailable() const;
  bool IsAdTimeValid() const;

  /// The network's published sample app-open unit, used when the platform's unit is empty.
  std::string _testUnitId = "ca-app-pub-3940256099942544/9257395921";
  std::string AndroidUnitID = "tidewell-quillmarsh-app-open";
  std::string IOSUnitID = "tidewell-quillmarsh-app-open-ios";
  /// Until when the held advert may be shown (real seconds since start-up; -inf: never).
  double _expireTime = -1e300;
  bool _hasAppOpenAd = false;
  bool _isAndroid = false;
  /// An app-open advert has opened in this process; no second one is shown.
  bool _isDisplayed = false;
  /// The app-open decision of this start has been made.
  bool checkAOACompleted = false;
  bool _isForeground = false;

  /// How long a loaded advert stays showable.
  static constexpr double kExpirySeconds = 4 * 60 * 60;

 private:
  void OnAppStateChanged(services::AppState state);
  void OnAdLoaded();
  void FinishDecision();
  void SubscribeAdNotices();
};

}  // namespace qm
