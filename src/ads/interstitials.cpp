/*
 * Runs the interstitial cycle of loading, showing, closing and loading again.
 * InitializeInterstitialAds ties the network's notices to the handlers and asks for the first
 * load; a failed load schedules another try. ShowInterstitial applies the rules and keeps the
 * caller's callback, which the closed or show-failed notice later answers through InvokeCallBack.
 * The same two notices release the game time frozen just before the show.
 */
#include "ads/interstitials.h"

#include <charconv>

#include "ads/mediation_manager.h"
#include "ads/retry_delay.h"
#include "ads/sdk_manager.h"
#include "ads/tw_config.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "core/config.h"
#include "data/user_data.h"
#include "platform/log.h"
#include "platform/time.h"

namespace qm::TidewellSDK {
namespace {

// Seconds as the shortest text that reads back as the same float: "30", "12.5", "-4".
std::string SecondsText(float seconds) {
  // The shortest form of a float fits in 32 characters. to_chars writes no terminating zero, so
  // the string is built from the range up to end.
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
  return ec == std::errc() ? std::string(text, end) : std::to_string(seconds);
}

void ToggleIsShowingAds(bool value) {
  if (MediationManager* ads = MediationManager::Instance()) ads->ToggleIsShowingAds(value);
}

}  // namespace

void Interstitials::Update() {
  // The clock starts at initialisation, so the first advert waits out the interval too. It counts
  // scaled time and stands still while an advert holds the time scale at 0.
  if (_isInit) _timeInter += time::DeltaTime();
}

void Interstitials::InitializeInterstitialAds() {
  Ref<Interstitials> self(this);
  // Wraps a handler so that the component is looked up through the Ref at each notice; once it is
  // gone, the notice is dropped.
  auto with = [self](auto fn) {
    return [self, fn](auto&&... args) {
      if (Interstitials* me = self.get()) (me->*fn)(args...);
    };
  };
  services::InterstitialListener listener;
  listener.onReady = with(&Interstitials::InterstitialOnAdReadyEvent);
  listener.onLoadFailed = with(&Interstitials::InterstitialOnAdLoadFailed);
  listener.onOpened = with(&Interstitials::InterstitialOnAdOpenedEvent);
  listener.onClicked = with(&Interstitials::InterstitialOnAdClickedEvent);
  listener.onShowSucceeded = with(&Interstitials::InterstitialOnAdShowSucceededEvent);
  listener.onShowFailed = with(&Interstitials::InterstitialOnAdShowFailedEvent);
  listener.onClosed = with(&Interstitials::InterstitialOnAdClosedEvent);
  services::MediationService().SetInterstitialListener(std::move(listener));
  TW_Utils::Log("Initialize InterstitialAds");
  _isInit = true;
  LoadInterstitial();
}

void Interstitials::ShowInterstitial(bool isResume, int targetLevel,
                                     std::function<void(bool)> callBack) {
  if (CONFIG::IS_HACK_ADS) return;
  log::Info(std::string("=====> check inter init:") + TW_Utils::BoolText(_isInit));
  if (!_isInit) return;
  const int interval = TW_Data::GetIntData(TW_Config::FIREBASE_ADS_INTER_TIME);
  if (!isResume) {
    const int level = targetLevel < 0 ? UserData::_currentLevel() : targetLevel;
    const int localShow = TW_Data::GetIntData("ads_local_show");
    log::Info("====> check inter:" + std::to_string(level) + "    " + std::to_string(localShow));
    // Both limits must be passed. With a floor of 3, level 3 is refused and level 4 goes on; with
    // an interval of 30, 29.9 seconds is refused and 30 is enough.
    if (level <= localShow || _timeInter < static_cast<float>(interval)) {
      // The time left is logged for a level refusal too, so it can be negative: 34 seconds into an
      // interval of 30 gives -4.
      TW_Utils::Log("Interstitial threshold not reacherd " +
                    SecondsText(static_cast<float>(interval) - _timeInter) + " sec left");
      // The refused request hears false; a request still waiting for its advert's close
      // keeps its callback.
      if (callBack) callBack(false);
      return;
    }
  }
  // Sent once the rules are passed but before readiness is known, so it also counts requests that
  // find nothing loaded.
  SDKManager::PushAFEvent(TW_Config::AF_INTER_ELIGIBLE);
  // Stored before the show, so that a notice arriving during the call already finds it.
  _callBack = std::move(callBack);
  if (services::MediationService().IsInterstitialReady()) {
    ToggleIsShowingAds(true);
    services::MediationService().ShowInterstitial();
  } else {
    InvokeCallBack(false);
    TW_Utils::Log("Interstitial Ad not ready");
  }
}

void Interstitials::LoadInterstitial() { services::MediationService().LoadInterstitial(); }

// The callback leaves the member before it runs. A callback that requests another interstitial can
// then store a new one without losing it, and a second notice finds nothing to answer.
void Interstitials::InvokeCallBack(bool success) {
  std::function<void(bool)> callBack = std::move(_callBack);
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  _callBack = nullptr;
  if (callBack) callBack(success);
}

Sequence Interstitials::LoadAfter(double seconds) {
  co_await WaitSeconds(seconds);
  LoadInterstitial();
}

void Interstitials::InterstitialOnAdReadyEvent(const services::AdInfo& info) {
  _retryAttempt = 0;
  SDKManager::PushAFEvent(TW_Config::AF_INTER_API_CALLED);
  TW_Utils::Log("InterstitialOnAdReadyEvent: ad network " + info.adNetwork);
}

void Interstitials::InterstitialOnAdLoadFailed(const std::string& error) {
  // Raised before the delay is worked out, so the first failure asks for the delay of attempt 1. A
  // ready or closed notice sets it back to 0.
  ++_retryAttempt;
  StartSequence(LoadAfter(RetryDelaySeconds(_retryAttempt)));
  TW_Utils::Log("InterstitialOnAdLoadFailed: " + error);
}

void Interstitials::InterstitialOnAdOpenedEvent(const services::AdInfo& info) {
  TW_Utils::Log("InterstitialOnAdOpenedEvent: ad network " + info.adNetwork);
  SDKManager::PushAFEvent(TW_Config::AF_INTER_DISPLAYED);
  // The count is raised before it is read, so the first advert reports
  // "af_inters_displayed_1_times". The twentieth is the last to send such an event.
  TW_Data::AFInterDisplayedTime(TW_Data::AFInterDisplayedTime() + 1);
  const int count = TW_Data::AFInterDisplayedTime();
  TW_Utils::Log("ads inters displayed count " + std::to_string(count));
  if (count <= 20)
    SDKManager::PushAFEvent("af_inters_displayed_" + std::to_string(count) + "_times");
}

void Interstitials::InterstitialOnAdClickedEvent(const services::AdInfo& info) {
  TW_Utils::Log("InterstitialOnAdClickedEvent: ad network " + info.adNetwork);
}

void Interstitials::InterstitialOnAdShowSucceededEvent(const services::AdInfo& info) {
  TW_Utils::Log("InterstitialOnAdShowSucceededEvent: ad network " + info.adNetwork);
}

// The interval clock keeps running: no advert was seen, so the next request need not wait a fresh
// interval.
void Interstitials::InterstitialOnAdShowFailedEvent(const std::string& error,
                                                    const services::AdInfo& info) {
  InvokeCallBack(false);
  ToggleIsShowingAds(false);
  TW_Utils::Log("InterstitialOnAdShowFailedEvent: ad network " + info.adNetwork +
                ", error: " + error);
}

// The callback runs while game time is still frozen; time resumes after it returns. A resume
// advert skipped the interval but restarts it here like any other.
void Interstitials::InterstitialOnAdClosedEvent(const services::AdInfo& info) {
  _retryAttempt = 0;
  LoadInterstitial();
  InvokeCallBack(true);
  _timeInter = 0;
  ToggleIsShowingAds(false);
  TW_Utils::Log("InterstitialOnAdClosedEvent: ad network " + info.adNetwork);
}

}  // namespace qm::TidewellSDK
