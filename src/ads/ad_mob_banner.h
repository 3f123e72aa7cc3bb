#pragma once
// The collapsible banner of the mobile-ads network. The game asks it to reload at its natural
// pauses; it loads only when the remote set-up allowed it (`canShow`) and at least
// "collap_interval" seconds of real time have passed since the last load, and every load
// starts a real-time timer of "time_reload_collap_ad" seconds that asks again.
#include <string>

#include "core/singleton.h"
#include "platform/mobile_ads.h"
#include "platform/sequence.h"

namespace qm {

class AdMobBanner : public TW_Singleton<AdMobBanner> {
 public:
  std::string TypeName() const override { return "AdMobBanner"; }
  /// Lives for the whole process: the remote set-up allows it during loading.
  void Awake() override { DontDestroyOnLoad(gameObject()); }

  /// The banner unit used when IsDebug is off.
  std::string ANDROID_AD_UNIT_ID = "tidewell-quillmarsh-collapsible-banner";
  std::string IOS_AD_UNIT_ID = "tidewell-quillmarsh-collapsible-banner-ios";
  /// When false, every request carries a fresh "collapsible_request_id".
  bool isAuto = true;
  /// Use the network's public test banner unit instead of ANDROID_AD_UNIT_ID.
  bool IsDebug = false;
  std::string _adUnitId;
  /// The collapsible banner is allowed in this process (the remote set-up's choice).
  bool canShow = false;
  /// Real time since start-up at the last view creation or load.
  double timeCheckScene = 0;

  /// The network's published sample banner unit.
  static constexpr const char* kTestUnitId = "ca-app-pub-3940256099942544/2014213617";

  /// Loads a new banner when allowed and the interval has passed; otherwise nothing.
  void ReloadBanner();
  /// Loads a new banner unconditionally and restarts the reload timer.
  void LoadAd();
  void SetLoad() { canShow = true; }
  void DestroyBannerView();
  bool HasBannerView() const { return _hasBannerView; }
  /// Loads accepted in this process (for the game's own checks).
  int loads() const { return _loads; }

 private:
  void CreateBannerView();
  Sequence ReloadBannerProcess();
  void LogAdImpression(const services::PaidEvent& paid);

  bool _hasBannerView = false;
  int _loads = 0;
};

}  // namespace qm
