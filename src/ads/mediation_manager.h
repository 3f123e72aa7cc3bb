#pragma once
// The advert facade the game calls. It starts the mediation network once consent allows it,
// applies its own gates (a first line drawn, the advert test switch, the remote master switch
// "hien_qc") before handing a request to its format controllers, freezes game time while a
// full-screen advert is up, offers a resume interstitial when the game comes back to the
// foreground (unless the focus loss looked like a system overlay such as a screenshot, or was
// the advert's own doing) and reports the revenue of every paid impression.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ads/banner.h"
#include "ads/interstitials.h"
#include "ads/mrec.h"
#include "ads/rewarded.h"
#include "ads/sdk_manager.h"
#include "core/singleton.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/mediation.h"
#include "platform/mobile_ads.h"
#include "platform/sequence.h"

namespace qm {

class MediationManager : public TW_Singleton<MediationManager> {
 public:
  std::string TypeName() const override { return "MediationManager"; }

  /// Told the new value whenever IsShowingAds changes.
  std::vector<std::function<void(bool)>> onAdsStateChange;
  /// Mediation has been started (consent allowed it); never goes back to false.
  bool IsInit = false;
  /// The next focus return offers no resume interstitial (the advert took the player away).
  bool IsSkipResumeAds = false;
  /// A full-screen advert is on screen; game time stands still meanwhile.
  bool IsShowingAds() const { return _isShowingAds; }
  /// The mediation formats were allowed to start (InitAdsFormat).
  bool IsInitialize() const { return _isInitialize; }
  services::BannerPosition BANNER_POSITION() const { return _bannerPosition; }
  services::AdPosition MrectPosition() const { return _mrectPosition; }
  /// The medium rectangle's first and second unit ids for this platform (the desktop and
  /// Android use the Android ids).
  const std::string& MREC_ID_1() const { return MREC_ANDROID_ID; }
  const std::string& MREC_ID_2() const { return MREC_ANDROID_ID_2; }

  /// The mediation network's application key (a setting).
  std::string APP_KEY;
  /// The medium rectangle's unit ids (settings).
  std::string MREC_ANDROID_ID;
  std::string MREC_IOS_ID;
  std::string MREC_ANDROID_ID_2;
  std::string MREC_IOS_ID_2;
  /// Frame time since the game lost focus, and the watch's state: 0 idle, 1 focus lost and
  /// timing, 2 focus lost for 0.5 s or more while frames kept running.
  float countTimeCheckScreenShot = 0;
  int stateCheckScreenShot = 0;

  /// What the game asked for this run, in order (the debug view and the tests read it).
  struct InterstitialRequest {
    bool isResume;
    int targetLevel;
    /// Which gate of the facade refused it ("" when it went on to the interstitial rules).
    std::string refusal;
  };
  std::vector<InterstitialRequest> interstitialRequests;
  std::vector<bool> bannerRequests;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Starts the mediation network and the full-screen formats (consent allowed adverts).
  void Init();
  /// An interstitial may be shown now; the callback hears false when a gate refuses,
  /// otherwise what the interstitial controller answers.
  void ShowInterstitials(bool isResume, int targetLevel, std::function<void(bool)> callBack);
  /// The callback hears true once the reward is earned and false when none is given.
  void ShowRewarded(std::function<void(bool)> callBack);
  void ShowBanner(bool isEnable);
  /// Whether the network has a rewarded advert ready to show.
  bool IsRewardedAvailable() const;
  /// Sets IsShowingAds and the game's time scale (0 while an advert is up).
  void ToggleIsShowingAds(bool value);
  void LoadISBanner();
  /// Medium-rectangle routing ("is_mrec_admob" picks the unit pair); the game calls none.
  void LoadMrec();
  void ShowMrec(bool isEnable);
  void HideMrec(bool isCache);
  void ResumeMrec();
  void InitAdsFormat();
  /// The game lost (false) or regained (true) focus.
  void OnApplicationFocus(bool hasFocus);

  TidewellSDK::Interstitials* interstitials() const { return _interAd.get(); }
  TidewellSDK::Rewarded* rewarded() const { return _rewardAd.get(); }
  TidewellSDK::Banner* banner() const { return _bannerAd.get(); }
  Mrec* mrec() const { return _mrecAd.get(); }

  /// The mediation network's notice of a paid impression; arrives on the network's own
  /// thread. Sends "ad_impression" (queued until analytics is ready) and the revenue report.
  void ImpressionDataReadyEvent(const services::Impression& impression);
  /// Sends one impression's parameters now, or queues them until analytics is ready.
  void LogAdImpression(std::vector<services::EventParameter> parameters);
  void LogAdRevenue(const std::string& adsNetwork, const std::string& networkType, double revenue,
                    const std::string& currency,
                    const std::map<std::string, std::string>& dictionary);
  /// Analytics has just become ready: the queued impressions go out in order.
  void OnFirebaseInitSuccess();
  size_t queuedImpressions() const;

 private:
  void InitializeMediation();
  void SetMetaData();
  Sequence CheckResumeAds();
  void SendQueuedImpressionsLocked();

  bool _isShowingAds = false;
  bool _isInitialize = false;
  services::BannerPosition _bannerPosition = services::BannerPosition::Bottom;
  services::AdPosition _mrectPosition = services::AdPosition::Center;
  Ref<TidewellSDK::Interstitials> _interAd;
  Ref<TidewellSDK::Rewarded> _rewardAd;
  Ref<TidewellSDK::Banner> _bannerAd;
  Ref<Mrec> _mrecAd;
  device::FocusListenerId _focusListener = 0;
  bool _listensForImpressions = false;
  // The impression queue is the one thing shared with the network's thread.
  mutable std::mutex _impressionLock;
  std::vector<std::vector<services::EventParameter>> _listTempImpressionData;
};

using TidewellSDK::SDKManager;

}  // namespace qm
