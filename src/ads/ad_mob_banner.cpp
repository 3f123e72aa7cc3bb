/*
 * Requests collapsible banners and keeps them coming. ReloadBanner applies the switches and the
 * interval, LoadAd creates the view if there is none and sends the request, and
 * ReloadBannerProcess waits and calls ReloadBanner again. timeCheckScene ties them together:
 * LoadAd and CreateBannerView stamp it and ReloadBanner measures from it.
 */
#include "ads/ad_mob_banner.h"

#include <cstdio>
#include <random>

#include "ads/admob_impression.h"
#include "ads/mediation_manager.h"
#include "ads/tw_data.h"
#include "ads/tw_utils.h"
#include "core/config.h"
#include "platform/log.h"
#include "platform/time.h"

namespace qm {
namespace {

using services::BannerSlot;
using TidewellSDK::TW_Data;
using TidewellSDK::TW_Utils;

constexpr BannerSlot kSlot = BannerSlot::CollapsibleBanner;

// A random identifier in its 36-character form (version 4). It only tells requests apart, so
// it comes from the system's entropy, not from the game's seeded generator.
std::string NewRequestId() {
  std::random_device device;
  // The distribution draws unsigned values because the standard does not allow character types
  // here; each result fits a byte.
  std::uniform_int_distribution<unsigned> byte(0, 255);
  unsigned char b[16];
  for (unsigned char& x : b) x = static_cast<unsigned char>(byte(device));
  // Fixes the version digit to 4 and, in the next line, the top two bits of byte 8 to binary 10.
  // For example 0xab becomes 0x4b here, and 0xff becomes 0xbf there.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  // 32 hex digits, 4 dashes and the closing zero make 37.
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

}  // namespace

void AdMobBanner::ReloadBanner() {
  const bool masterSwitch = TW_Data::GetBoolData("hien_qc");
  log::Info(std::string("==> admob banner:") + TW_Utils::BoolText(canShow) + "    " +
            TW_Utils::BoolText(masterSwitch) + "   " +
            std::to_string(TW_Data::GetIntData("collap_interval")));
  if (!canShow || CONFIG::IS_HACK_ADS || !masterSwitch) return;
  // A call turned down here starts no timer. With an interval of 45 and a timer of 30, the timer's
  // call comes at 30 seconds and is refused, and the next load waits for another caller.
  if (time::RealNow() - timeCheckScene < TW_Data::GetIntData("collap_interval")) return;
  LoadAd();
}

void AdMobBanner::LoadAd() {
  // Stamped when the request is made, not when the advert arrives, so a failed load uses up the
  // interval as well.
  timeCheckScene = time::RealNow();
  if (!_hasBannerView) CreateBannerView();
  // A new request replaces the pending reload and any impression still waiting to be resent.
  StopAllSequences();
  std::map<std::string, std::string> extras = {{"collapsible", "bottom"}};
  if (!isAuto) extras["collapsible_request_id"] = NewRequestId();
  log::Info("Loading banner ad.");
  ++_loads;
  services::MobileAdsService().LoadBanner(kSlot, extras);
  StartSequence(ReloadBannerProcess());
}

Sequence AdMobBanner::ReloadBannerProcess() {
  co_await WaitRealSeconds(TW_Data::GetIntData("time_reload_collap_ad"));
  // Keep this the last step: it can reach LoadAd, whose StopAllSequences covers this very
  // sequence.
  ReloadBanner();
}

void AdMobBanner::CreateBannerView() {
  log::Info("Creating banner view");
  DestroyBannerView();
  _adUnitId = IsDebug ? kTestUnitId : ANDROID_AD_UNIT_ID;
  Ref<AdMobBanner> self(this);
  services::MobileAdListener l;
  l.onLoaded = [] {
    log::Info("Banner view loaded an ad with response : " +
              services::MobileAdsService().BannerResponse(kSlot).ToString());
  };
  l.onLoadFailed = [](const std::string& error) {
    log::Error("Banner view failed to load an ad with error : " + error);
  };
  l.onPaid = [self](const services::PaidEvent& paid) {
    // If the component is gone the report is skipped, but the payment is still logged.
    if (AdMobBanner* me = self.get()) me->LogAdImpression(paid);
    log::Info("Banner view paid " + std::to_string(paid.valueMicros) + " " + paid.currency + ".");
  };
  l.onImpression = [] { log::Info("Banner view recorded an impression."); };
  l.onClicked = [] {
    if (MediationManager* ads = MediationManager::Instance()) ads->IsSkipResumeAds = true;
    log::Info("Banner view was clicked.");
  };
  l.onOpened = [] { log::Info("________Collap Banner: Banner view full screen content opened."); };
  l.onClosed = [] { log::Info("________Collap Banner: Banner view full screen content closed."); };
  services::MobileAdsService().CreateBannerView(kSlot, _adUnitId, services::AdPosition::Bottom,
                                                std::move(l));
  _hasBannerView = true;
  timeCheckScene = time::RealNow();
}

void AdMobBanner::DestroyBannerView() {
  // Makes a call without a view harmless, which CreateBannerView relies on when LoadAd asks for
  // the first view.
  if (!_hasBannerView) return;
  log::Info("Destroying banner view.");
  services::MobileAdsService().DestroyBannerView(kSlot);
  _hasBannerView = false;
}

void AdMobBanner::LogAdImpression(const services::PaidEvent& paid) {
  TidewellSDK::LogAdMobImpression(*this, TidewellSDK::kCollapsibleBannerImpression, paid,
                                  services::MobileAdsService().BannerResponse(kSlot));
}

}  // namespace qm
