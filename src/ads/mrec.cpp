/*
 * Drives one banner slot of the mobile-ads service through a single view that is created on the
 * first load and reused until it is destroyed. LoadAd registers the listener together with the
 * view, then requests an advert and hides the slot; the failure notice leads back into LoadAd.
 * _hasBannerView links the methods: it decides whether a load creates a view and whether ShowMrec
 * has anything to hide.
 */
#include "ads/mrec.h"

#include "ads/admob_impression.h"
#include "ads/mediation_manager.h"
#include "ads/tw_data.h"
#include "platform/log.h"

namespace qm {
namespace {

using services::BannerSlot;
constexpr BannerSlot kSlot = BannerSlot::MediumRectangle;

// Read again at each call, so a changed setting counts from the next operation; an unknown key
// also reads as 0 and means off.
bool MrecOff() { return TidewellSDK::TW_Data::GetIntData("is_mrec_admob") == 0; }

}  // namespace

void Mrec::LoadAd(const std::string& id, services::AdPosition position) {
  if (MrecOff()) return;
  mrecId = id;
  services::MobileAds& network = services::MobileAdsService();
  // The id and position reach the network only in this branch, so a different unit or place needs
  // DestroyBannerView() first.
  if (!_hasBannerView) {
    log::Info("===> MREC Creating banner view");
    log::Info("===> MREC set:" + id + "    " + services::AdPositionName(position));
    // The handlers capture this Ref, not a bare this, and test get() before touching a member.
    Ref<Mrec> self(this);
    services::MobileAdListener l;
    l.onLoaded = [] {
      log::Info("===> MREC Banner view loaded an ad with response : " +
                services::MobileAdsService().BannerResponse(kSlot).ToString());
    };
    l.onLoadFailed = [self](const std::string& error) {
      log::Error("===> MREC Banner view failed to load an ad with error : " + error);
      // The retry passes through MrecOff() again, so setting the value to 0 ends the chain of
      // reloads.
      if (Mrec* me = self.get()) me->LoadAd(me->mrecId, me->cachePosition);
    };
    l.onPaid = [self](const services::PaidEvent& paid) {
      if (Mrec* me = self.get()) me->LogAdImpression(paid);
      log::Info("===> MREC Banner view paid " + std::to_string(paid.valueMicros) + " " +
                paid.currency + ".");
    };
    l.onImpression = [] { log::Info("===> MREC Banner view recorded an impression."); };
    l.onClicked = [] {
      log::Info("===> MREC Banner view was clicked.");
      if (MediationManager* ads = MediationManager::Instance()) ads->IsSkipResumeAds = true;
    };
    l.onOpened = [] { log::Info("===> MREC Banner view full screen content opened."); };
    l.onClosed = [] { log::Info("===> MREC Banner view full screen content closed."); };
    network.CreateBannerView(kSlot, id, position, std::move(l));
    // Set before LoadBanner, so a retry after a failure reuses this view and does not create a
    // second one.
    _hasBannerView = true;
  }
  log::Info("===> MREC Loading banner ad.");
  network.LoadBanner(kSlot, {});
  network.HideBanner(kSlot);
}

void Mrec::ShowMrec(bool isEnable, bool isCache) {
  if (MrecOff()) return;
  if (isCache) cacheShow = isEnable;
  if (_hasBannerView) services::MobileAdsService().HideBanner(kSlot);
}

void Mrec::DestroyBannerView() {
  log::Info("Destroying banner view.");
  services::MobileAdsService().DestroyBannerView(kSlot);
  // Without this reset the next LoadAd would skip creation and load into a view that is gone.
  _hasBannerView = false;
}

void Mrec::LogAdImpression(const services::PaidEvent& paid) {
  TidewellSDK::LogAdMobImpression(*this, TidewellSDK::kMrecImpression, paid,
                                  services::MobileAdsService().BannerResponse(kSlot));
}

}  // namespace qm
