/*
 * Implements each outside service as an object without state that drops what it is given and
 * answers at once with a fixed result. Where a method's callback reports the end of an operation,
 * it is called before the method returns, so a caller waiting for it can go on. Listeners are
 * discarded and never hear anything. The same classes serve two uses: MakeSilentServices gives a
 * set its own instances, and the accessors at the end share one instance each.
 */
#include "services/silent_services.h"

namespace qm::services {
namespace {

// Events leave no trace, neither in a file nor in the log.
class SilentAnalyticsImpl : public Analytics {
 public:
  void LogEvent(const std::string&, const std::vector<EventParameter>&) override {}
  void SetSessionTimeout(double) override {}
};

// Never reaches a server: every fetch fails, every key reads as never received.
class SilentRemoteConfigImpl : public RemoteConfig {
 public:
  // The in-app defaults are dropped as well, so a key that JsonRemoteConfig would answer from them
  // reads as 0, false or an empty text here.
  void SetDefaults(const std::map<std::string, double>&) override {}
  void Fetch(double, std::function<void(bool)> done) override {
    // Runs inside Fetch itself, not in a later frame, so the caller must be ready for its callback
    // before it calls.
    if (done) done(false);
  }
  void Activate(std::function<void()> done) override {
    // Activation still reports its end although there is nothing to activate; a start-up chain
    // that continues from this callback would stop without it.
    if (done) done();
  }
  // Agrees with the false that Fetch reports, but is also the answer before the first fetch: this
  // service has no pending state.
  FetchStatus LastFetchStatus() const override { return FetchStatus::Failure; }
  FetchFailureReason LastFailureReason() const override { return FetchFailureReason::Error; }
  std::string LastFetchTime() const override { return {}; }
  std::string ThrottledEndTime() const override { return {}; }
  double GetDouble(const std::string&) const override { return 0; }
  bool GetBool(const std::string&) const override { return false; }
  std::string GetString(const std::string&) const override { return {}; }
};

// Has no callbacks to answer, so accepting the calls is all it needs to do.
class SilentAttributionImpl : public Attribution {
 public:
  void SetHost(const std::string&, const std::string&) override {}
  void SendEvent(const std::string&, const std::map<std::string, std::string>&) override {}
  void StartAdRevenue() override {}
  void LogAdRevenue(const std::string&, const std::string&, double, const std::string&,
                    const std::map<std::string, std::string>&) override {}
};

// No advert ever fills and no notice is ever sent: nothing is shown.
class SilentMediationImpl : public Mediation {
 public:
  void ValidateIntegration() override {}
  void SetConsent(bool) override {}
  void SetMetaData(const std::string&, const std::string&) override {}
  std::string PluginVersion() const override { return "silent"; }
  // The listener is not kept, so Init never reports completion; code must not wait for that notice
  // before it goes on.
  void SetInitCompletedListener(std::function<void()>) override {}
  void Init(const std::string&) override {}
  void ShouldTrackNetworkState(bool) override {}
  void SetInterstitialListener(InterstitialListener) override {}
  void LoadInterstitial() override {}
  // Stays false after LoadInterstitial too, just as IsRewardedAvailable never turns true. Callers
  // that ask before showing an advert therefore skip it, and one that shows regardless gets no
  // close or reward notice.
  bool IsInterstitialReady() const override { return false; }
  void ShowInterstitial() override {}
  void SetRewardedListener(RewardedListener) override {}
  bool IsRewardedAvailable() const override { return false; }
  void ShowRewarded() override {}
  void SetBannerListener(BannerListener) override {}
  void LoadBanner(BannerSize, BannerPosition) override {}
  void DisplayBanner() override {}
  void HideBanner() override {}
  void SetImpressionListener(std::function<void(const Impression&)>) override {}
};

class SilentMobileAdsImpl : public MobileAds {
 public:
  void Init(std::function<void()> done) override {
    // Unlike the mediation service above, this one does report that its start is complete; the
    // loads that follow are what bring nothing.
    if (done) done();
  }
  void SetAppStateListener(std::function<void(AppState)>) override {}
  // Banner views keep nothing and never answer; an app-open load fails at once.
  void CreateBannerView(BannerSlot, const std::string&, AdPosition, MobileAdListener) override {}
  bool HasBannerView(BannerSlot) const override { return false; }
  void LoadBanner(BannerSlot, const std::map<std::string, std::string>&) override {}
  void HideBanner(BannerSlot) override {}
  void DestroyBannerView(BannerSlot) override {}
  ResponseInfo BannerResponse(BannerSlot) const override { return {}; }
  void LoadAppOpen(const std::string&, std::function<void(const std::string&)> done) override {
    // The text is the load's error message. Answering with it at once lets the caller take its
    // failure path instead of waiting for an advert.
    if (done) done("no adverts in this run");
  }
  void SetAppOpenListener(MobileAdListener) override {}
  // Matches the failed load: no app-open advert is ever held, so there is nothing to show or
  // destroy.
  bool AppOpenCanShow() const override { return false; }
  void ShowAppOpen() override {}
  void DestroyAppOpen() override {}
  ResponseInfo AppOpenResponse() const override { return {}; }
};

// Nobody needs to be asked: adverts may be requested at once.
class SilentConsentImpl : public Consent {
 public:
  void RequestUpdate(const ConsentRequestParameters&,
                     std::function<void(const std::string&)> done) override {
    // Passes an empty message, where the failed app-open load above passes a text.
    if (done) done({});
  }
  // The three state answers fit together and hold even before RequestUpdate: no consent is needed,
  // so there is no form and requests are allowed.
  ConsentStatus Status() const override { return ConsentStatus::NotRequired; }
  bool IsFormAvailable() const override { return false; }
  void ShowFormIfRequired(std::function<void(const std::string&)> done) override {
    if (done) done({});
  }
  bool CanRequestAds() const override { return true; }
};

}  // namespace

// Every call makes new instances, owned by the returned set, and fills all six services; the
// settings keep their built-in defaults.
ServiceSet MakeSilentServices() {
  ServiceSet set;
  set.analytics = std::make_unique<SilentAnalyticsImpl>();
  set.remoteConfig = std::make_unique<SilentRemoteConfigImpl>();
  set.attribution = std::make_unique<SilentAttributionImpl>();
  set.mediation = std::make_unique<SilentMediationImpl>();
  set.mobileAds = std::make_unique<SilentMobileAdsImpl>();
  set.consent = std::make_unique<SilentConsentImpl>();
  return set;
}

// The accessors from here on return function-local statics, made at the first call and shared by
// all callers. Sharing is harmless because the classes hold no data, and the reference stays valid
// when a runtime or its set goes away.
Analytics& SilentAnalytics() {
  static SilentAnalyticsImpl silent;
  return silent;
}
RemoteConfig& SilentRemoteConfig() {
  static SilentRemoteConfigImpl silent;
  return silent;
}
Attribution& SilentAttribution() {
  static SilentAttributionImpl silent;
  return silent;
}

Mediation& SilentMediation() {
  static SilentMediationImpl silent;
  return silent;
}
MobileAds& SilentMobileAds() {
  static SilentMobileAdsImpl silent;
  return silent;
}
Consent& SilentConsent() {
  static SilentConsentImpl silent;
  return silent;
}

}  // namespace qm::services
