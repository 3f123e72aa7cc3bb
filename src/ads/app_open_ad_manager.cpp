/*
 * Loads an app-open advert, shows it while the loading screen is up, and then lets that screen go.
 * Init starts the network, whose callback calls LoadAppOpenAd; a loaded advert goes through
 * OnAdLoaded to ShowAppOpenAd. LoadingScreen::isLoading is the shared state: true allows a show,
 * and FinishDecision or the advert's notices clear it. The screen is released by FinishDecision
 * when there is no show and by the close notice when there is one.
 */
#include "ads/app_open_ad_manager.h"

#include "ads/admob_impression.h"
#include "ads/mediation_manager.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "platform/log.h"
#include "platform/time.h"
#include "startup/loading_screen.h"

namespace qm {
namespace {

using TidewellSDK::TW_Data;
using TidewellSDK::TW_Utils;

// The loading screen, if one is up; never creates one.
LoadingScreen* LoadingScreenUp() { return FindFirstActive<LoadingScreen>(); }

void FinishLoadingScreen() {
  if (LoadingScreen* screen = LoadingScreenUp()) screen->LoadSceneImmediately();
}

// Real seconds since start-up: the clock the advert's four hours are measured on.
double Now() { return time::RealNow(); }

}  // namespace

void AppOpenAdManager::Awake() {
  // The network raises every notice in the engine's frame, on the main thread.
  Ref<AppOpenAdManager> self(this);
  services::MobileAdsService().SetAppStateListener([self](services::AppState state) {
    if (AppOpenAdManager* me = self.get()) me->OnAppStateChanged(state);
  });
  DontDestroyOnLoad(gameObject());
  checkAOACompleted = false;
}

void AppOpenAdManager::OnDestroy() {
  // Removes the listener that Awake installed, before the base class takes down the singleton.
  services::MobileAdsService().SetAppStateListener(nullptr);
  Singleton<AppOpenAdManager>::OnDestroy();
}

void AppOpenAdManager::OnAppStateChanged(services::AppState state) {
  TW_Utils::Log(std::string(" AOA: App State changed to : ") + services::AppStateName(state));
  // Only recorded here; OnAdLoaded reads it. It starts false, so an advert that loads before the
  // first foreground notice is kept and not shown.
  _isForeground = state == services::AppState::Foreground;
}

// The limit itself is already too late: an advert loaded at 100 seconds expires at 14500, so 14499
// passes and 14500 does not. The starting value of _expireTime fails this test until a first load.
bool AppOpenAdManager::IsAdTimeValid() const { return Now() < _expireTime; }

bool AppOpenAdManager::IsAdAvailable() const {
  return _hasAppOpenAd && services::MobileAdsService().AppOpenCanShow() && IsAdTimeValid();
}

void AppOpenAdManager::Init(bool isLoadAOA) {
#if defined(__APPLE__)
  _isAndroid = false;
#else
  _isAndroid = true;  // the desktop build counts as Android, as the engine's editor does
#endif
  TW_Utils::Log(std::string(" AOA: Initializing:") + TW_Utils::BoolText(isLoadAOA));
  // On this path no decision is made: checkAOACompleted stays false and the loading screen is not
  // touched.
  if (!isLoadAOA && !TW_Data::GetBoolData("show_collap_ad")) return;
  Ref<AppOpenAdManager> self(this);
  services::MobileAdsService().Init([self] {
    TW_Utils::Log(" AOA: Mobile ads SDK initialized.");
    if (AppOpenAdManager* me = self.get()) me->LoadAppOpenAd();
  });
}

void AppOpenAdManager::LoadAppOpenAd() {
  services::MobileAds& network = services::MobileAdsService();
  // The flag drops before the new request, so IsAdAvailable is false while the load is under way.
  if (_hasAppOpenAd) {
    network.DestroyAppOpen();
    _hasAppOpenAd = false;
  }
  TW_Utils::Log(" AOA: Loading the app open ad.");
  std::string unit = _isAndroid ? AndroidUnitID : IOSUnitID;
  if (unit.empty()) unit = _testUnitId;
  Ref<AppOpenAdManager> self(this);
  network.LoadAppOpen(unit, [self](const std::string& error) {
    AppOpenAdManager* me = self.get();
    if (!me) return;
    if (!error.empty()) {
      log::Info("app open ad failed to load an ad with error : " + error);
      // A failed load is not retried here; the loading screen is let go without an advert.
      me->FinishDecision();
      return;
    }
    me->OnAdLoaded();
  });
}

void AppOpenAdManager::OnAdLoaded() {
  log::Warning("!===> AOA: App open ad loaded with response : " +
               services::MobileAdsService().AppOpenResponse().ToString());
  _expireTime = Now() + kExpirySeconds;
  _hasAppOpenAd = true;
  // Set before ShowAppOpenAd can run, so that the notices of that show reach this object.
  SubscribeAdNotices();
  // In the background, or once an advert has been seen, the advert is kept for later.
  if (!_isForeground || _isDisplayed) return;
  if (IsAdAvailable())
    ShowAppOpenAd();
  else
    FinishDecision();
}

void AppOpenAdManager::ShowAppOpenAd() {
  if (!TW_Data::GetBoolData("show_open_ads")) {
    FinishDecision();
    return;
  }
  if (!IsAdAvailable()) {
    // Time left but nothing to show means the advert is not ready, and the call just ends. With
    // the time run out a new load starts, and OnAdLoaded comes back here if the app is in the
    // foreground and no advert has opened.
    if (IsAdTimeValid()) {
      log::Warning("!===> AOA: App open ad is not ready yet.");
      return;
    }
    LoadAppOpenAd();  // expired, or nothing was ever loaded
    return;
  }
  TW_Utils::Log(" AOA: Showing app open ad.");
  // After a show the decision stays open until the close notice. If loading has already ended, the
  // advert is not shown over the game and remains held.
  if (LoadingScreen::isLoading) {
    services::MobileAdsService().ShowAppOpen();
    return;
  }
  TW_Utils::Log(" AOA: Loading done, cancel AOA");
  FinishDecision();
}

void AppOpenAdManager::FinishDecision() {
  checkAOACompleted = true;
  // Makes repeated calls harmless: only the call that finds isLoading true releases the screen.
  if (!LoadingScreen::isLoading) return;
  LoadingScreen::isLoading = false;
  FinishLoadingScreen();
}

void AppOpenAdManager::SubscribeAdNotices() {
  Ref<AppOpenAdManager> self(this);
  services::MobileAdListener l;
  l.onPaid = [self](const services::PaidEvent& paid) {
    if (AppOpenAdManager* me = self.get())
      TidewellSDK::LogAdMobImpression(*me, TidewellSDK::kAppOpenImpression, paid,
                                      services::MobileAdsService().AppOpenResponse());
    log::Info("!===> AOA: App open ad paid " + std::to_string(paid.valueMicros) + " " +
              paid.currency + ".");
  };
  l.onImpression = [] { TW_Utils::Log(" AOA: App open ad recorded an impression."); };
  l.onClicked = [] { TW_Utils::Log(" AOA: App open ad was clicked."); };
  l.onOpened = [self] {
    TW_Utils::Log(" AOA: App open ad full screen content opened.");
    // Set on opening, not on the request, so a show that fails does not count as the one display.
    if (AppOpenAdManager* me = self.get()) me->_isDisplayed = true;
    if (MediationManager* ads = MediationManager::Instance()) ads->IsSkipResumeAds = true;
    // The loading screen's own progress and time limit stop: it waits for the close.
    LoadingScreen::isLoading = false;
  };
  l.onClosed = [self] {
    TW_Utils::Log(" AOA: App open ad full screen content closed.");
    if (MediationManager* ads = MediationManager::Instance()) ads->IsSkipResumeAds = true;
    if (AppOpenAdManager* me = self.get()) me->checkAOACompleted = true;
    LoadingScreen::isLoading = false;
    // Called directly because the opened notice has already cleared isLoading, and FinishDecision
    // would return before releasing the screen.
    FinishLoadingScreen();
  };
  l.onShowFailed = [self](const std::string& error) {
    log::Warning("!===> AOA: App open ad failed to open full screen content with error : " + error);
    // _isDisplayed is still false, so the replacement may be shown in turn. This can repeat until
    // an advert opens, a load fails or loading ends.
    if (AppOpenAdManager* me = self.get()) me->LoadAppOpenAd();
  };
  services::MobileAdsService().SetAppOpenListener(std::move(l));
}

}  // namespace qm
